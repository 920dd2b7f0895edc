// Dump database, Load dump and the tab-separated import as the user runs them from the tree.
#include "commands/CommandsFixture.h"

#include "db/MyDump.h"
#include "transfer/DumpCommands.h"
#include "transfer/ImportCommand.h"
#include "transfer/TabImport.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Adds a temporary directory and file helpers to CommandsFixture; file() writes bytes under the
// directory and returns the path, read() gives back a file's whole contents.
class Transfer : public CommandsFixture {
protected:
  QString file(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
  }
  QByteArray read(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }
  // Runs tablesOf(db) first, dropping its result, then returns the database's item found by
  // caption under the server.
  TTreeItem* dbItem(const QString& db) {
    tablesOf(db);
    return child(server, db);
  }
  // QTemporaryDir removes itself and its files when the fixture ends, so every test starts from an
  // empty directory.
  QTemporaryDir dir;
};

TEST(DumpTableChoice, OkRules) {
  const QStringList items{"a", "b", "c"};
  // All boxes checked yields an empty list, which stands for every table; some checked yields
  // their names in order; none checked yields nullopt, so Ok is refused; with no tables at all Ok
  // still gives the empty list.
  EXPECT_EQ(DumpTableList(items, {true, true, true}), QStringList());
  EXPECT_EQ(DumpTableList(items, {true, false, true}), (QStringList{"a", "c"}));
  EXPECT_EQ(DumpTableList(items, {false, false, false}), std::nullopt);
  EXPECT_EQ(DumpTableList({}, {}), QStringList());  // no tables: Ok dumps all, that is none
}

TEST_F(Transfer, DumpAndLoadFromTheTree) {
  fresh("tdb_cmd_dump", {"CREATE TABLE a (id int PRIMARY KEY, s text)", "INSERT INTO a VALUES (1, 'x'), (2, NULL)",
                         "CREATE TABLE b (id int)", "CREATE TRIGGER b_bi BEFORE INSERT ON b FOR EACH ROW SET NEW.id = 1"});
  state.CurrentNode = dbItem("tdb_cmd_dump");
  const QString path = dir.filePath("tdb_cmd_dump.sql");
  prompter.file(path);
  QStringList offered;
  // The callback gets the database's table names and answers with the dump options; turning
  // triggers on is what later brings b_bi into tdb_cmd_load.
  acDumpDatabaseExecute(state, [&](const QStringList& tables) {
    offered = tables;
    TDumpChoice c;
    c.triggers = true;
    return std::optional(c);
  });
  ASSERT_EQ(prompter.fileRequests.size(), 1u);
  EXPECT_EQ(prompter.fileRequests[0].title, "Dump database - tdb_cmd_dump");
  EXPECT_EQ(prompter.fileRequests[0].defaultExt, "sql");
  EXPECT_EQ(prompter.fileRequests[0].filter, "MySQL dump file (*.sql)|*.SQL");
  EXPECT_EQ(prompter.fileRequests[0].proposedName, "tdb_cmd_dump.sql");
  EXPECT_EQ(offered, (QStringList{"a", "b"}));
  // The progress counter runs to 3 for two tables, naming each table as its data is written.
  EXPECT_TRUE(prompter.waitMessages.contains("Dumping data... [a] 1/3"));
  EXPECT_TRUE(prompter.waitMessages.contains("Dumping data... [b] 2/3"));
  EXPECT_EQ(prompter.waitPercents.last(), 100);
  EXPECT_EQ(prompter.waitFinished, 1);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();

  fresh("tdb_cmd_load");
  state.CurrentNode = dbItem("tdb_cmd_load");
  prompter.clear();
  prompter.file(path);
  // log.statements collects statements from here on, so the check below covers only the load.
  StatementLog log;
  acLoadDumpExecute(state);
  EXPECT_EQ(prompter.fileRequests[0].title, "Load dump - tdb_cmd_load");
  EXPECT_EQ(prompter.fileRequests[0].filter, "MySQL data dump file (*.sql)|*.SQL");
  EXPECT_EQ(prompter.waitMessages.last(), "Loading data... ");
  EXPECT_EQ(prompter.waitPercents.last(), 100);
  EXPECT_EQ(prompter.waitFinished, 1);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  // The monitor was off while the dump's statements ran; the tree's folders were read again.
  EXPECT_FALSE(log.statements.join("\n").contains("INSERT", Qt::CaseInsensitive)) << log.statements.join("\n").toStdString();
  TTreeItem* tables = child(child(server, "tdb_cmd_load"), "tables");  // as listed, not read again here
  ASSERT_TRUE(tables);
  QStringList listed;
  for (int i = 0; i < tables->childCount(); ++i) listed << tables->child(i)->text();
  // Captions carry the row count after two spaces: a holds 2 rows, b none, since the dump had no
  // rows of b.
  EXPECT_EQ(listed, (QStringList{"a  (2)", "b  (0)"}));
  EXPECT_EQ(count("tdb_cmd_load", "a"), "2");
  // One trigger in the loaded schema shows that choosing triggers carried b_bi through the dump
  // and the load.
  EXPECT_EQ(TestServer::get().value("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = 'tdb_cmd_load'"), "1");
}

TEST_F(Transfer, CancelledDumpKeepsTheEarlierFile) {
  // 5000 rows keep the dump busy long enough for the cancel, which the scripted prompter reports
  // at its third poll of the wait window.
  fresh("tdb_cmd_cancel", {"CREATE TABLE big (id int PRIMARY KEY)", "INSERT INTO big SELECT seq FROM seq_1_to_5000"});
  state.CurrentNode = dbItem("tdb_cmd_cancel");
  const QString path = file("keep.sql", "earlier\n");
  prompter.file(path);
  prompter.cancelWaitAtPoll = 3;
  acDumpDatabaseExecute(state, [](const QStringList&) { return std::optional(TDumpChoice{}); });
  // The file keeps its earlier contents, so a cancelled dump does not overwrite the chosen file.
  EXPECT_EQ(read(path), "earlier\n");
  EXPECT_EQ(prompter.waitFinished, 1);
  EXPECT_EQ(prompter.waitMessages.last(), "The dump was cancelled.");  // the window says how it ended
  EXPECT_TRUE(prompter.lastMessage().startsWith("Dump cancelled.")) << prompter.lastMessage().toStdString();
}

TEST_F(Transfer, FailedLoadSaysWhereAndWhatStays) {
  fresh("tdb_cmd_bad");
  state.CurrentNode = dbItem("tdb_cmd_bad");
  prompter.file(file("bad.sql", "create table a (x int);\ninsert into a values (1);\n\ninsert into a values\n (1, 2);\n"));
  acLoadDumpExecute(state);
  EXPECT_EQ(prompter.waitFinished, 1);
  EXPECT_EQ(prompter.waitMessages.last(), "The load stopped at an error.");
  const QString m = prompter.lastMessage();
  // Messages use \r\n between their parts, while the statement keeps its own \n and loses its
  // closing semicolon.
  EXPECT_TRUE(m.startsWith("ERROR!\r\n\r\nColumn count doesn't match")) << m.toStdString();
  EXPECT_TRUE(m.contains("The statement at line 4:\r\ninsert into a values\n (1, 2)\r\n\r\n2 statements before it ran and stay"))
      << m.toStdString();
  EXPECT_EQ(count("tdb_cmd_bad", "a"), "1");
}

// --- Import ---

class Import : public Transfer {
protected:
  // The two tables have the same columns; t is InnoDB, so a failed import rolls back, while m is
  // MyISAM, so rows already sent stay.
  void SetUp() override {
    Transfer::SetUp();
    fresh("tdb_cmd_imp", {"CREATE TABLE t (id int AUTO_INCREMENT PRIMARY KEY, a varchar(60), n decimal(6,2)) ENGINE=InnoDB",
                          "CREATE TABLE m (id int AUTO_INCREMENT PRIMARY KEY, a varchar(60), n decimal(6,2)) ENGINE=MyISAM"});
  }
  // Opens an import of bytes into a table the way the command does.
  std::unique_ptr<TTabImport> open(const QString& table, const QByteArray& bytes) {
    TTreeItem* tables = tablesOf("tdb_cmd_imp");
    state.CurrentNode = tableItem(tables, table);
    // Every call writes over the same in.txt.
    prompter.file(file("in.txt", bytes));
    std::unique_ptr<TTabImport> out;
    // The callback receives the TTabImport the command builds and a copy is kept; when the command
    // never calls back, as for an empty file, the result is null.
    acImportFromTabSeparatedFileExecute(state, [&](TTabImport& import) {
      out = std::make_unique<TTabImport>(import);
    });
    return out;
  }
  QStringList rows(const QString& table) {
    // CONCAT_WS joins id, a and n with '|', and IFNULL writes NULL as text, so an empty string
    // (2||4.00) and a NULL (1|first|NULL) differ.
    return TestServer::get().column("SELECT CONCAT_WS('|', id, IFNULL(a, 'NULL'), IFNULL(n, 'NULL')) FROM " + table +
                                    " ORDER BY id", "tdb_cmd_imp");
  }
};

TEST_F(Import, Rules) {
  const struct {
    const char* name;
    QByteArray file;
    bool skip;
    std::function<void(TTabImport&)> setup;
    QString message;
    QStringList rows;
  } cases[] = {
      {"titles skipped, comma to dot in one column", "id\ta\tn\n1\t3,5\t3,5\n2\t\t4", true,
       [](TTabImport& i) { i.fields[2].commaToDot = true; }, "Data import finnished!", {"1|3,5|3.50", "2||4.00"}},
      {"a title line alone sends nothing", "id\ta\tn\r\n", true, {}, "Data import finnished!", {}},
      {"quotes, backslashes and blanks stored as in the file",
       "1\t\"say \"\"hi\"\"\"\t1\n2\tit's a \\ back\\\t2\n3\t\"tab\there\nand line\"\t3\n\n\n", false, {},
       "Data import finnished!", {"1|say \"hi\"|1.00", "2|it's a \\ back\\|2.00", "3|tab\there\nand line|3.00"}},
      {"after Clear one column alone", "x\tfirst\n y\tsecond", false,
       [](TTabImport& i) {
         // clear() leaves every field on column 0, meaning no file column; the next line puts
         // table column a on file column 2, so id comes from AUTO_INCREMENT and n stays NULL.
         i.clear();
         i.fields[1].column = 2;
       },
       "Data import finnished!", {"1|first|NULL", "2|second|NULL"}},
      {"nothing assigned", "1\tx\t1", false, [](TTabImport& i) { i.clear(); }, "There is no fields selected for import!", {}},
      {"a duplicate key rolls everything back", "1\tx\t1\n2\ty\t2\n1\tz\t3", false, {},
       "Data import failed!\r\n\r\nLines 1-3: Duplicate entry '1' for key 'PRIMARY'\r\n\r\nNothing was imported.", {}},
      {"a short line rolls everything back", "1\tx\t1\n2\ty\n", false, {},
       "Data import failed!\r\n\r\nLine 2: the line has 2 values, the first line has 3\r\n\r\nNothing was imported.", {}},
      {"a bad byte rolls everything back", "1\tx\t1\n2\tcaf\xE9\t2\n", false, {},
       "Data import failed!\r\n\r\nLine 2: the file is neither UTF-8 nor UTF-16 with a byte order mark\r\n\r\n"
       "Nothing was imported.",
       {}},
  };
  for (const auto& c : cases) {
    TestServer::get().exec("TRUNCATE t", "tdb_cmd_imp");
    std::unique_ptr<TTabImport> import = open("t", c.file);
    ASSERT_TRUE(import) << c.name;
    // An empty setup function means the import runs as opened.
    if (c.setup) c.setup(*import);
    EXPECT_EQ(import->run(c.skip).toStdString(), c.message.toStdString()) << c.name;
    EXPECT_EQ(rows("t"), c.rows) << c.name;
  }
}

TEST_F(Import, OpeningShowsTheFirstLine) {
  std::unique_ptr<TTabImport> import = open("t", "\xEF\xBB\xBFid\tname\tnote\n1\t2\t3\n");
  ASSERT_TRUE(import);
  // The byte order mark does not reach the first title, and titles are numbered from 1 with two
  // spaces.
  EXPECT_EQ(import->fileColumns(), (QStringList{"1.  id", "2.  name", "3.  note"}));
  ASSERT_EQ(import->fields.size(), 3);
  // Table columns are matched to file columns by position: a, the second column of t, takes file
  // column 2.
  EXPECT_EQ(import->fields[1].name, "a");
  EXPECT_EQ(import->fields[1].column, 2);
  EXPECT_EQ(prompter.fileRequests[0].title, "Import data from Tab separated file");
  EXPECT_EQ(prompter.fileRequests[0].filter, "Tab separated text file(*.txt)|*.TXT");

  prompter.clear();
  // A file of only line ends opens no import and says so.
  EXPECT_FALSE(open("t", "\r\n\n"));
  EXPECT_EQ(prompter.lastMessage(), "The file is empty.");
}

TEST_F(Import, ManyStatementsAndWhatStaysWithoutTransactions) {
  QByteArray lines;
  for (int i = 1; i <= 600; ++i) lines += QByteArray::number(i) + "\tsome text of a line, long enough\t1\n";
  std::unique_ptr<TTabImport> big = open("t", lines);
  EXPECT_EQ(big->run(false), "Data import finnished!");
  EXPECT_EQ(count("tdb_cmd_imp", "t"), "600");

  // MyISAM: the file is checked first; a refused statement stops the import, saying what went in.
  std::unique_ptr<TTabImport> shortLine = open("m", lines + "7\tx\n");
  EXPECT_TRUE(shortLine->run(false).endsWith("Nothing was imported."));
  EXPECT_EQ(count("tdb_cmd_imp", "m"), "0");

  // The refused statement (lines 601-650) stored the rows before its duplicate at line 610.
  QByteArray more;
  for (int i = 601; i <= 650; ++i) more += QByteArray::number(i == 610 ? 5 : i) + "\tmore\t1\n";
  std::unique_ptr<TTabImport> dup = open("m", lines + more);
  EXPECT_EQ(dup->run(false).toStdString(),
            "Data import failed!\r\n\r\nLines 601-650: Duplicate entry '5' for key 'PRIMARY'\r\n\r\n"
            "Lines 1-609 went in; nothing after them.");
  EXPECT_EQ(count("tdb_cmd_imp", "m"), "609");
}

TEST_F(Import, CancelRollsBack) {
  QByteArray lines;
  for (int i = 1; i <= 3000; ++i) lines += QByteArray::number(i) + "\tx\t1\n";
  std::unique_ptr<TTabImport> import = open("t", lines);
  // The cancel comes at the second poll of the given wait window; t is InnoDB, so everything sent
  // so far is rolled back.
  prompter.cancelWaitAtPoll = 2;
  std::unique_ptr<TWait> wait = prompter.wait("Please wait!");
  EXPECT_EQ(import->run(false, wait.get()), "Data import cancelled. Nothing was imported.");
  EXPECT_EQ(count("tdb_cmd_imp", "t"), "0");
}

}  // namespace
