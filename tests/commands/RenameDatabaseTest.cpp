#include "CommandsFixture.h"

#include "db/MyError.h"
#include "commands/DatabaseCommands.h"
#include "commands/DatabaseMove.h"

// Rename database over the realistic schema: the objects come out as the server would have
// written them in the new database, a dump of it restores elsewhere, and an interrupted move
// can be continued.
namespace {

class RenameDatabase : public CommandsFixture {
protected:
  void TearDown() override {
    SetMoveStepHook({});
    CommandsFixture::TearDown();
  }

  // The realistic schema in from, and a few objects made under the utf8mb3 client character
  // set, as older schema scripts were loaded.
  void loadInto(const QString& from) {
    dropAfter(from);
    TestServer::get().loadRealistic(from);
    TestServer::get().exec({"set names utf8mb3 collate utf8mb3_unicode_ci",
                            "create trigger blobs_bu before update on blobs for each row set NEW.note = concat(NEW.note, '!')",
                            "create procedure count_blobs() select count(*) from blobs",
                            "create view v_notes as select note from blobs where note <> 'x'"},
                           from);
  }

  void rename(const QString& from, const QString& to) {
    dropAfter(to);
    TestServer::get().exec("DROP DATABASE IF EXISTS " + QuoteIdent(to));
    state.CurrentNode = databaseItem(from);
    ASSERT_TRUE(state.CurrentNode);
    prompter.input(to);
    acRenameDatabaseExecute(state);
  }

  // Every trigger, view and routine of a database as "show create ..." gives it with the
  // database as the default one: name, SQL mode, text, client character set and collation.
  static QStringList definitions(const QString& db) {
    const TestServer& ts = TestServer::get();
    TMyConnection c;
    pointAtTestServer(c);
    c.setDatabase(db);
    const QString in = "'" + db + "'";
    QStringList out;
    const auto add = [&](const QString& kind, const QStringList& names, int textColumn) {
      for (const QString& name : names) {
        TMyQuery q(&c);
        q.Open("show create " + kind + " " + QuoteIdent(name));
        QStringList row;
        for (int col = 0; col < q.FieldCount(); ++col)
          if (q.FieldName(col) != "Created") row << q.cellText(0, col);
        EXPECT_GT(row.size(), textColumn);
        out << kind + ": " + row.join(" | ");
      }
    };
    add("trigger", ts.column("select TRIGGER_NAME from information_schema.TRIGGERS where TRIGGER_SCHEMA = " + in), 2);
    add("view", ts.column("select TABLE_NAME from information_schema.VIEWS where TABLE_SCHEMA = " + in), 1);
    add("procedure", ts.column("select ROUTINE_NAME from information_schema.ROUTINES where ROUTINE_TYPE = 'PROCEDURE' "
                               "and ROUTINE_SCHEMA = " + in), 2);
    add("function", ts.column("select ROUTINE_NAME from information_schema.ROUTINES where ROUTINE_TYPE = 'FUNCTION' "
                              "and ROUTINE_SCHEMA = " + in), 2);
    out.sort();
    return out;
  }

  static QStringList rows(const QString& db) {
    QStringList out;
    const TestServer& ts = TestServer::get();
    for (const QString t : {"customer", "order", "odd `name` table", "blobs", "audit_log"})
      out << t + ": " + ts.value("select count(*) from " + QuoteIdent(db) + "." + QuoteIdent(t));
    out << "blob: " + ts.value("select hex(data) from " + QuoteIdent(db) + ".blobs where id = 1");
    return out;
  }
};

TEST_F(RenameDatabase, ObjectsAreWrittenAsInTheNewDatabaseAndTheDumpRestores) {
  loadInto("tdb_cmd_ren_a");
  const QStringList before = definitions("tdb_cmd_ren_a");
  const QStringList data = rows("tdb_cmd_ren_a");
  ASSERT_EQ(before.size(), 3 + 4 + 2 + 1);
  EXPECT_TRUE(before.join("\n").contains("utf8mb3_unicode_ci"));

  rename("tdb_cmd_ren_a", "tdb_cmd_ren_b");
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_FALSE(databaseExists("tdb_cmd_ren_a"));
  // Unqualified where they were, with their own character set and collation.
  EXPECT_EQ(definitions("tdb_cmd_ren_b"), before);
  EXPECT_EQ(rows("tdb_cmd_ren_b"), data);
  EXPECT_EQ(TestServer::get().value("select SCHEMA_COMMENT from information_schema.SCHEMATA where SCHEMA_NAME = 'tdb_cmd_ren_b'"),
            "");

  // The stock tools: a dump of the renamed database restores into a third one.
  const TestServer& ts = TestServer::get();
  const QByteArray dump = ts.runTool("mariadb-dump", {"--routines", "--triggers", "tdb_cmd_ren_b"});
  dropAfter("tdb_cmd_ren_c");
  ts.freshDatabase("tdb_cmd_ren_c");
  try {
    ts.runScript(dump, "tdb_cmd_ren_c");
  } catch (const std::runtime_error& e) {
    FAIL() << e.what();
  }
  EXPECT_EQ(definitions("tdb_cmd_ren_c"), before);
  EXPECT_EQ(rows("tdb_cmd_ren_c"), data);
  // The triggers work in their new home.
  ts.exec("insert into `order` (`customer_id`, `my col`) values (2, -5)", "tdb_cmd_ren_c");
  EXPECT_EQ(ts.value("select `my col` from `order` where customer_id = 2", "tdb_cmd_ren_c"), "0.00");
  EXPECT_EQ(ts.value("select count(*) from audit_log", "tdb_cmd_ren_c"), "1");
}

TEST_F(RenameDatabase, AnInterruptedRenameIsReportedAndContinued) {
  loadInto("tdb_cmd_ren_i");
  const QStringList before = definitions("tdb_cmd_ren_i");
  const QStringList data = rows("tdb_cmd_ren_i");
  // The connection is lost after two tables have moved.
  int steps = 0;
  SetMoveStepHook([&steps](const QString& object) {
    if (++steps == 3) throw EMyError("Lost connection to server during query (" + object + ")", 2013);
  });
  rename("tdb_cmd_ren_i", "tdb_cmd_ren_j");
  SetMoveStepHook({});

  ASSERT_EQ(prompter.messages().size(), 1);
  const QString report = prompter.messages()[0];
  EXPECT_TRUE(report.startsWith("Can't rename database!\r\n\r\nLost connection to server during query (table customer)"))
      << report.toStdString();
  EXPECT_TRUE(report.contains("Moved to [tdb_cmd_ren_j]:\r\n  table audit_log\r\n  table blobs\r\n  trigger blobs_bu\r\n\r\n"))
      << report.toStdString();
  EXPECT_TRUE(report.contains("Still in [tdb_cmd_ren_i]:\r\n  view a_big_spenders\r\n  table customer\r\n")) << report.toStdString();
  for (const QString object : {"view v_counts", "trigger order_ai", "procedure add_order", "function order_count"})
    EXPECT_TRUE(report.section("Still in", 1).contains(object)) << object.toStdString();
  EXPECT_TRUE(report.endsWith("Rename [tdb_cmd_ren_i] to [tdb_cmd_ren_j] again to continue moving."));
  // The tree shows both databases as they are.
  EXPECT_EQ(databaseItems().count("tdb_cmd_ren_i"), 1);
  EXPECT_EQ(databaseItems().count("tdb_cmd_ren_j"), 1);
  EXPECT_EQ(tablesOnServer("tdb_cmd_ren_j"), (QStringList{"audit_log", "blobs"}));

  // Declined, nothing moves.
  prompter.clear();
  state.CurrentNode = databaseItem("tdb_cmd_ren_i");
  prompter.input("tdb_cmd_ren_j");
  prompter.answer(TAnswer::No);
  acRenameDatabaseExecute(state);
  EXPECT_EQ(prompter.questions(),
            QStringList{"[tdb_cmd_ren_j] exists and holds objects moved by an interrupted rename. Continue moving into it?"});
  EXPECT_EQ(tablesOnServer("tdb_cmd_ren_j"), (QStringList{"audit_log", "blobs"}));

  // Again on the old database: the move goes on and ends as an uninterrupted one would.
  prompter.clear();
  state.CurrentNode = databaseItem("tdb_cmd_ren_i");
  prompter.input("tdb_cmd_ren_j");
  prompter.answer(TAnswer::Yes);
  acRenameDatabaseExecute(state);
  EXPECT_EQ(prompter.questions().size(), 1);
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_FALSE(databaseExists("tdb_cmd_ren_i"));
  EXPECT_EQ(databaseItems().count("tdb_cmd_ren_i"), 0);
  EXPECT_EQ(definitions("tdb_cmd_ren_j"), before);
  EXPECT_EQ(rows("tdb_cmd_ren_j"), data);

  // A database that no rename was filling is still refused.
  fresh("tdb_cmd_ren_k", {"create table t (id int)"});
  prompter.clear();
  state.CurrentNode = databaseItem("tdb_cmd_ren_k");
  prompter.input("tdb_cmd_ren_j");
  acRenameDatabaseExecute(state);
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_EQ(prompter.messages(), QStringList{"Database with the name you entered already exists! Can't rename database!"});
}

}  // namespace
