/*
 * Tests the saving and loading of designs, each kept as a .dbd settings file, one .dbt structure
 * file per table and a .dbc link file, comparing them byte for byte with earlier saves and
 * hand-made files. Table and TwoTables build designs in memory, while writeHandMade writes files
 * in the layout another copy of the program uses. Snapshot reads every file of a folder, so a test
 * can prove that a refused or failed save changed none of them. The fixture turns the keyring off
 * in SetUp and back on in TearDown, so passwords stay in the files unless a test enables it. Loads
 * are checked by outcome, by an error naming file and fault, and by the tables and links read
 * before a stop.
 */
#include "designer/DesignFiles.h"

#include "app/AtomicFile.h"
#include "designer/DesignPasswords.h"

#include "app/MemTableStream.h"
#include "support/ScriptedPrompter.h"
#include "tree/PasswordStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  // A file that cannot be opened reads as "<missing>", so a snapshot comparison still shows it.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // ASSERT_TRUE inside a void helper returns from this helper only, not from the calling test.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

// Every file of a folder with its content.
QMap<QString, QByteArray> Snapshot(const QString& folder) {
  QMap<QString, QByteArray> out;
  // Hidden files are listed too, so any a save leaves behind show up; QMap keeps the names sorted.
  for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) out[name] = ReadBytes(folder + name);
  return out;
}

QByteArray StructureFixture() {
  // The structure fixture is located through the TRELLISA_SOURCE_DIR environment variable.
  return ReadBytes(QString::fromLocal8Bit(std::getenv("TRELLISA_SOURCE_DIR")) + "/tests/app/fixtures/structure.dbt");
}

std::shared_ptr<TDesignTable> Table(int id, const QString& name, const QStringList& columns) {
  auto t = std::make_shared<TDesignTable>();
  t->TableIdentifier = id;
  t->TableName = name;
  t->TableHost = "localhost";
  t->TableDatabase = "shop";
  t->TableUser = "root";
  t->TablePort = "3306";
  // The position comes from the id: id 2 gives X 20 and Y 40, which the round-trip test reads back
  // as TableX 20.
  t->TableX = 10 * id;
  t->TableY = 20 * id;
  t->TableW = 160;
  t->TableH = 120;
  t->TableStorage = "innodb";
  InitStructureFields(t->mdStruct);
  for (int i = 0; i < columns.size(); ++i)
    t->mdStruct.appendRow({QVariant(), i + 1, columns[i], "int(11)", "", QVariant(), i == 0, ""});
  AddExtraField(t->mdStruct);
  return t;
}

TDesign TwoTables() {
  TDesign d;
  d.Name = "shop";
  d.Host = "localhost";
  d.Database = "shop";
  d.User = "root";
  d.Port = "3306";
  d.Tables.push_back(Table(1, "customers", {"id", "name"}));
  d.Tables.push_back(Table(2, "orders", {"id", "customer_id", "seller_id"}));
  // Each link is source table id, source column, target table id and target column; the third runs
  // the other way, so both the order and the direction must survive a save.
  d.Links = {{2, "customer_id", 1, "id"}, {2, "seller_id", 1, "id"}, {1, "id", 2, "customer_id"}};
  return d;
}

// A design as another copy of the program writes it (passwords empty).
const QByteArray kHandMadeDbd =
    "[General]\r\nName=shop\r\nHost=localhost\r\nDatabase=shop\r\nUser=root\r\nPass=\r\nPort=3306\r\n"
    "TableProperties=2\r\nConfirm=0\r\nStorageEngine=InnoDB\r\n"
    "[Tables]\r\n"
    "000000TableFile=shop.table.localhost.shop.customers.dbt\r\n000000TableHost=localhost\r\n"
    "000000TableDatabase=shop\r\n000000TableName=customers\r\n000000TableUser=root\r\n000000TablePassword=\r\n"
    "000000TablePort=3306\r\n000000TableX=8\r\n000000TableY=16\r\n000000TableW=180\r\n000000TableH=140\r\n"
    "000000TableVis=11100001\r\n000000TableIdentifier=1\r\n000000TableStorage=myisam\r\n000000TableCharset=\r\n"
    "000001TableFile=shop.table.localhost.shop.orders.dbt\r\n000001TableHost=localhost\r\n"
    "000001TableDatabase=shop\r\n000001TableName=orders\r\n000001TableUser=root\r\n000001TablePassword=\r\n"
    "000001TablePort=3306\r\n000001TableX=300\r\n000001TableY=40\r\n000001TableW=170\r\n000001TableH=150\r\n"
    "000001TableVis=11111111\r\n000001TableIdentifier=4\r\n000001TableStorage=innodb\r\n000001TableCharset=latin1\r\n";
// Two links, the second naming a column "changed" on table 1.
const QByteArray kHandMadeDbc = "4:name:1:id\r\n1:changed:4:id\r\n";

class DesignFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    // folder ends with "/" so file names can be appended to it directly.
    folder = dir.path() + "/";
    TPasswordStore::setKeyringEnabled(false);
  }
  void TearDown() override { TPasswordStore::setKeyringEnabled(true); }

  void writeHandMade(const QString& into) {
    WriteBytes(into + "shop.dbd", kHandMadeDbd);
    WriteBytes(into + "shop.dbc", kHandMadeDbc);
    WriteBytes(into + "shop.table.localhost.shop.customers.dbt", StructureFixture());
    WriteBytes(into + "shop.table.localhost.shop.orders.dbt", StructureFixture());
  }

  QTemporaryDir dir;
  QString folder;
  ScriptedPrompter prompter;
};

}  // namespace

TEST_F(DesignFilesTest, OurDesignSavesLoadsAndSavesBackByteForByte) {
  const TDesign d = TwoTables();
  QString error;
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error)) << error.toStdString();
  const auto first = Snapshot(folder);
  EXPECT_EQ(first.keys(), QStringList({"shop.dbc", "shop.dbd", "shop.table.localhost.shop.customers.dbt",
                                       "shop.table.localhost.shop.orders.dbt"}));
  // Each .dbc line is source:column:target:column ending in CRLF, in the design's link order.
  EXPECT_EQ(first["shop.dbc"], "2:customer_id:1:id\r\n2:seller_id:1:id\r\n1:id:2:customer_id\r\n");

  TDesign back;
  const TDesignLoadResult r = LoadDesign(folder + "shop.dbd", back);
  ASSERT_EQ(r.outcome, TDesignLoadResult::Loaded) << r.error.toStdString();
  ASSERT_EQ(back.Tables.size(), 2u);
  EXPECT_EQ(back.Links, d.Links);
  EXPECT_EQ(back.Tables[1]->mdStruct, d.Tables[1]->mdStruct);
  EXPECT_EQ(back.Tables[1]->TableX, 20);

  QTemporaryDir other;
  ASSERT_TRUE(SaveDesign(back, other.path() + "/shop", &error));
  // Saving the loaded copy in another folder reproduces every file, so the load lost no field that
  // the save writes.
  EXPECT_EQ(Snapshot(other.path() + "/"), first);
}

TEST_F(DesignFilesTest, AnotherCopysDesignLoadsAndSavesBackByteForByte) {
  writeHandMade(folder);
  const auto before = Snapshot(folder);
  TDesign d;
  const TDesignLoadResult r = LoadDesign(folder + "shop.dbd", d);
  ASSERT_EQ(r.outcome, TDesignLoadResult::Loaded) << r.error.toStdString();
  // TableProperties, Confirm and StorageEngine come from [General]; the second table keeps
  // identifier 4 from the file, not its position.
  EXPECT_EQ(d.TableProperties, 2);
  EXPECT_FALSE(d.Confirm);
  EXPECT_EQ(d.StorageEngine, "InnoDB");
  ASSERT_EQ(d.Tables.size(), 2u);
  EXPECT_EQ(d.Tables[1]->TableIdentifier, 4);
  EXPECT_EQ(d.Tables[1]->TableCharset, "latin1");
  EXPECT_EQ(d.Tables[0]->VisText(), "11100001");
  // The four structure rows come from the fixture file.
  EXPECT_EQ(d.Tables[0]->mdStruct.rowCount(), 4);
  EXPECT_EQ(d.Links.size(), 2);
  QTemporaryDir other;
  QString error;
  ASSERT_TRUE(SaveDesign(d, other.path() + "/shop", &error)) << error.toStdString();
  // The same files come out again, including the table file names the hand-made design gave.
  EXPECT_EQ(Snapshot(other.path() + "/"), before);
}

TEST_F(DesignFilesTest, LoadEdgeCases) {
  // 29 lines in [Tables]: one table; bad numbers take their defaults; a short TableVis hides
  // the missing flags; a dotted table name is one file; no link file ends the load.
  QByteArray dbd = "[General]\r\nName=x\r\nHost=h\r\nDatabase=d\r\nUser=u\r\nPass=\r\nPort=1\r\n[Tables]\r\n";
  // The 15 values follow the order of a table's lines in the hand-made file: file, host, database,
  // name, user, password, port, X, Y, W, H, Vis, identifier, storage and charset; the keys k0 to
  // k28 differ from the usual names.
  const char* values[15] = {"x.table.h.d.a.b.dbt", "h", "d", "a.b", "u", "", "1", "left", "", "wide", "7",
                            "101", "id", "", ""};
  for (int k = 0; k < 29; ++k) dbd += QByteArray("k") + QByteArray::number(k) + "=" + values[k % 15] + "\r\n";
  WriteBytes(folder + "x.dbd", dbd);
  WriteBytes(folder + "x.table.h.d.a.b.dbt", StructureFixture());
  TDesign d;
  TDesignLoadResult r = LoadDesign(folder + "x.dbd", d);
  EXPECT_EQ(r.outcome, TDesignLoadResult::NoLinkFile);
  ASSERT_EQ(d.Tables.size(), 1u);
  const TDesignTable& t = *d.Tables[0];
  EXPECT_EQ(t.TableName, "a.b");
  // Traced: "left" and "" for X and Y read as 1, "wide" for W as 70, "7" for H stays 7, and "id"
  // as identifier reads as 1.
  EXPECT_EQ(QList<int>({t.TableX, t.TableY, t.TableW, t.TableH, t.TableIdentifier}), QList<int>({1, 1, 70, 7, 1}));
  // "101" sets the first three flags, and the five missing ones read as 0.
  EXPECT_EQ(t.VisText(), "10100000");
  // [General] has no TableProperties, Confirm or StorageEngine here, so they take 1, true and
  // MyISAM.
  EXPECT_EQ(d.TableProperties, 1);
  EXPECT_TRUE(d.Confirm);
  EXPECT_EQ(d.StorageEngine, "MyISAM");

  // A missing [General] value: everything is read, then the settings count as missing.
  WriteBytes(folder + "y.dbd", "[General]\r\nName=y\r\nHost=h\r\n");
  WriteBytes(folder + "y.dbc", "");
  // y.dbd lacks Database, User, Pass and Port; the load still ends, as SettingsMissing counted as
  // incomplete, and the missing User reads "ERROR".
  r = LoadDesign(folder + "y.dbd", d);
  EXPECT_EQ(r.outcome, TDesignLoadResult::SettingsMissing);
  EXPECT_TRUE(r.incomplete());
  EXPECT_EQ(d.User, "ERROR");

  // Saving without tables: [General], no [Tables], an empty link file.
  TDesign empty;
  empty.Name = "e";
  QString error;
  ASSERT_TRUE(SaveDesign(empty, folder + "e", &error));
  // Saving writes every [General] key, empty ones included, plus the three extra settings with
  // their defaults.
  EXPECT_EQ(ReadBytes(folder + "e.dbd"),
            "[General]\r\nName=e\r\nHost=\r\nDatabase=\r\nUser=\r\nPass=\r\nPort=\r\nTableProperties=1\r\n"
            "Confirm=1\r\nStorageEngine=MyISAM\r\n");
  EXPECT_EQ(ReadBytes(folder + "e.dbc"), "");
}

TEST_F(DesignFilesTest, SaveKeepsOtherSectionsAndRewritesGeneralInPlace) {
  // Sections other than [General] and [Tables] stay where they are; [General] is rewritten in
  // place keeping its existing keys' order (Port, then Name) before the rest, and [Tables] is
  // written anew after the last section.
  WriteBytes(folder + "shop.dbd", "[Mine]\r\na=1\r\n[General]\r\nPort=1\r\nName=old\r\n[Tables]\r\nx=y\r\n[Zed]\r\nb=2\r\n");
  TDesign d = TwoTables();
  d.Tables.resize(1);
  d.Links.clear();
  QString error;
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error));
  const QByteArray dbd = ReadBytes(folder + "shop.dbd");
  EXPECT_TRUE(dbd.startsWith("[Mine]\r\na=1\r\n[General]\r\nPort=3306\r\nName=shop\r\nHost=localhost\r\n")) << dbd.constData();
  EXPECT_TRUE(dbd.contains("StorageEngine=MyISAM\r\n[Zed]\r\nb=2\r\n[Tables]\r\n000000TableFile=")) << dbd.constData();
}

TEST_F(DesignFilesTest, DamagedFilesAreRefusedByNameAndFault) {
  const QByteArray dbt = StructureFixture();
  struct Case {
    const char* name;
    std::function<void(const QString&)> damage;
    const char* file;
    const char* fault;
    // Number of tables loaded before the load stopped.
    size_t tables;  // read before the fault
  };
  const Case cases[] = {
      {"dbt cut", [&](const QString& f) { WriteBytes(f + "shop.table.localhost.shop.orders.dbt", dbt.left(300)); },
       "shop.table.localhost.shop.orders.dbt", "it ends inside row 2", 1},
      {"dbt header", [&](const QString& f) { WriteBytes(f + "shop.table.localhost.shop.customers.dbt", "Vex"); },
       "shop.table.localhost.shop.customers.dbt", "it does not start with \"Ver\"", 0},
      {"dbt missing", [&](const QString& f) { QFile::remove(f + "shop.table.localhost.shop.orders.dbt"); },
       "shop.table.localhost.shop.orders.dbt", "No such file or directory", 1},
      {"dbt is a folder",
       [&](const QString& f) {
         QFile::remove(f + "shop.table.localhost.shop.orders.dbt");
         QDir(f).mkdir("shop.table.localhost.shop.orders.dbt");
       },
       "shop.table.localhost.shop.orders.dbt", "it is a folder", 1},
      {"table file names a folder",
       [&](const QString& f) {
         QByteArray b = kHandMadeDbd;
         // The fault is reported against shop.dbd with the table's number, counted from 1, and its
         // name; table 1 was already read.
         WriteBytes(f + "shop.dbd", b.replace("000001TableFile=shop.table.localhost.shop.orders.dbt", "000001TableFile=../x.dbt"));
       },
       "shop.dbd", "table 2 [orders]: the table file \"../x.dbt\" names a folder", 1},
      {"dbc line", [&](const QString& f) { WriteBytes(f + "shop.dbc", "4:name:1:id\r\n\r\n4:name:id\r\n"); }, "shop.dbc",
       "line 3 is not a link", 2},
      {"dbc number", [&](const QString& f) { WriteBytes(f + "shop.dbc", "4:name:x:id\r\n"); }, "shop.dbc",
       "line 1 is not a link", 2},
  };
  for (const Case& c : cases) {
    QTemporaryDir sub;
    const QString f = sub.path() + "/";
    writeHandMade(f);
    c.damage(f);
    TDesign d;
    const TDesignLoadResult r = LoadDesign(f + "shop.dbd", d);
    EXPECT_EQ(r.outcome, TDesignLoadResult::Stopped) << c.name;
    EXPECT_TRUE(r.incomplete()) << c.name;
    // The error is the native path of the damaged file, ": " and the fault.
    EXPECT_EQ(r.error, QDir::toNativeSeparators(f + c.file) + ": " + c.fault) << c.name;
    EXPECT_EQ(d.Tables.size(), c.tables) << c.name;
    if (std::string(c.name) != "dbc line") continue;
    EXPECT_EQ(d.Links.size(), 1) << c.name;  // the links before the bad line stay
  }
}

TEST_F(DesignFilesTest, OneUnwritableFileChangesNone) {
  TDesign d = TwoTables();
  QString error;
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error));
  const auto before = Snapshot(folder);
  d.Tables[0]->TableX = 999;
  d.Tables.push_back(Table(3, "items", {"id"}));
  // A folder at the new table's file name makes that one write fail.
  QDir(folder).mkdir("shop.table.localhost.shop.items.dbt");
  EXPECT_FALSE(SaveDesign(d, folder + "shop", &error));
  EXPECT_EQ(error, QDir::toNativeSeparators(folder + "shop.table.localhost.shop.items.dbt") + ": it is a folder");
  // The equal snapshot shows that the moved first table was not written either: either every file
  // is replaced or none is.
  EXPECT_EQ(Snapshot(folder), before);  // no temporaries left either

  // A full disk when the last bytes go out changes none either.
  QDir(folder).rmdir("shop.table.localhost.shop.items.dbt");
  // The atomic write is made to fail with this text, and the failure is cleared right after so
  // later saves write normally.
  SetAtomicWriteFailureForTests("No space left on device");
  EXPECT_FALSE(SaveDesign(d, folder + "shop", &error));
  SetAtomicWriteFailureForTests({});
  EXPECT_TRUE(error.endsWith(": No space left on device")) << error.toStdString();
  EXPECT_EQ(Snapshot(folder), before);
}

TEST_F(DesignFilesTest, TextsTheFilesCannotCarryAreRefusedBeforeWriting) {
  TDesign d = TwoTables();
  // Windows-1252 text such as "ü" and "€" is stored and read back unchanged.
  d.Tables[0]->mdStruct.setValue(1, "Default", QStringLiteral("Müller €"));
  QString error;
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error)) << error.toStdString();
  TDesign back;
  ASSERT_EQ(LoadDesign(folder + "shop.dbd", back).outcome, TDesignLoadResult::Loaded);
  EXPECT_EQ(back.Tables[0]->mdStruct.text(1, "Default"), QStringLiteral("Müller €"));
  const auto before = Snapshot(folder);

  struct Case { const char* name; std::function<void(TDesign&)> change; QString error; };
  // Each refusal names the table, the column or the setting, and the first character that cannot
  // be stored; the snapshot shows it came before any write.
  const Case cases[] = {
      {"cyrillic column", [](TDesign& x) { x.Tables[1]->mdStruct.setValue(2, "Field", QStringLiteral("Жук")); },
       QStringLiteral("Table [orders], column [Жук], Field holds the character \"Ж\", which design files cannot store (Windows-1252 text, one line).")},
      {"cyrillic table", [](TDesign& x) { x.Tables[0]->TableName = QStringLiteral("Клиенты"); },
       QStringLiteral("The name of table [Клиенты] holds the character \"К\", which design files cannot store (Windows-1252 text, one line).")},
      {"line break", [](TDesign& x) { x.Host = "a\nb"; },
       "The design's Host holds a line break, which design files cannot store (Windows-1252 text, one line)."},
      {"colon in a link", [](TDesign& x) { x.Links.append({1, "a:b", 2, "id"}); },
       "The link [customers].[a:b] - [orders].[id] holds \":\" in its source column, which design files cannot store (Windows-1252 text, one line)."},
      {"empty name", [](TDesign& x) { x.Name = ""; }, "The design name is empty."},
      {"slash in name", [](TDesign& x) { x.Name = "a/b"; }, "A design name cannot hold \"/\" or \"\\\"."},
  };
  for (const Case& c : cases) {
    TDesign x = TwoTables();
    // Each table is replaced by its own copy, so the change touches no table held elsewhere.
    for (auto& t : x.Tables) t = std::make_shared<TDesignTable>(*t);
    c.change(x);
    EXPECT_FALSE(SaveDesign(x, folder + "shop", &error)) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(Snapshot(folder), before) << c.name;
  }
  // ":" in the target column is fine: it is the rest of the line.
  d.Links = {{1, "id", 2, "a:b"}};
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error));
  ASSERT_EQ(LoadDesign(folder + "shop.dbd", back).outcome, TDesignLoadResult::Loaded);
  EXPECT_EQ(back.Links, d.Links);
}

TEST_F(DesignFilesTest, TableFileNames) {
  TDesign d;
  d.Name = "n";
  auto add = [&](int id, const QString& host, const QString& db, const QString& name) {
    auto t = std::make_shared<TDesignTable>();
    t->TableIdentifier = id;
    t->TableHost = host;
    t->TableDatabase = db;
    t->TableName = name;
    d.Tables.push_back(t);
  };
  add(1, "h", "d", "t");
  add(2, "h", "d", "T");
  add(3, "h/x", "d\tb", "a.b");
  add(4, "h", "d", "t");
  // Traced: "T" differs from "t" only in case and gets its id as a suffix, as does table 4, a full
  // duplicate of table 1; "/" in the host and the tab in the database become "_", and dots in the
  // name stay.
  EXPECT_EQ(TableFileNames(d), QStringList({"n.table.h.d.t.dbt", "n.table.h.d.T.2.dbt", "n.table.h_x.d_b.a.b.dbt",
                                             "n.table.h.d.t.4.dbt"}));
}

TEST_F(DesignFilesTest, NewDesignFile) {
  TDesign d;
  d.Name = "fresh";
  d.Host = "h";
  d.Port = "3306";
  const QString designs = folder + "Designs/";
  // The Designs folder does not exist yet; CreateDesignFile still returns Created, and the file is
  // there.
  ASSERT_EQ(CreateDesignFile(designs, d), TNewDesignResult::Created);
  // A new file holds only [General] with its six keys.
  EXPECT_EQ(ReadBytes(designs + "fresh.dbd"), "[General]\r\nName=fresh\r\nHost=h\r\nDatabase=\r\nUser=\r\nPass=\r\nPort=3306\r\n");
  EXPECT_EQ(CreateDesignFile(designs, d), TNewDesignResult::Exists);
  WriteBytes(folder + "file", "x");
  // A path through an ordinary file gives NoFolder.
  EXPECT_EQ(CreateDesignFile(folder + "file/", d), TNewDesignResult::NoFolder);
}

TEST_F(DesignFilesTest, PasswordsGoToTheKeyringAndNotIntoTheFiles) {
  if (qEnvironmentVariableIsEmpty("TRELLISA_TEST_KEYRING")) GTEST_SKIP() << "no test keyring in this run";
  TPasswordStore::setKeyringEnabled(true);
  // The process id in the service name keeps parallel runs from sharing keyring entries.
  TPasswordStore::setServiceName(QStringLiteral("trellisa-test-%1").arg(QCoreApplication::applicationPid()));
  TDesign d = TwoTables();
  d.Pass = "design secret";
  // The leading space must be kept.
  d.Tables[1]->TablePassword = " table secret";
  d.Tables[1]->TableUser = "other";
  QString error;
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error, SavePasswordToKeyring));
  for (const QByteArray& bytes : Snapshot(folder)) EXPECT_FALSE(bytes.contains("secret"));
  TDesign back;
  ASSERT_EQ(LoadDesign(folder + "shop.dbd", back).outcome, TDesignLoadResult::Loaded);
  EXPECT_EQ(back.Pass, "");
  ReadPasswordsFromKeyring(back);
  EXPECT_EQ(back.Pass, "design secret");
  // The first table uses root on localhost:3306, the design's own account, so it gets the design's
  // password.
  EXPECT_EQ(back.Tables[0]->TablePassword, "design secret");  // same account: root@localhost:3306
  EXPECT_EQ(back.Tables[1]->TablePassword, " table secret");
  // The test's keyring entries are removed so none outlive the run.
  TPasswordStore::remove(DesignPasswordKey("root", "localhost", "3306"));
  TPasswordStore::remove(DesignPasswordKey("other", "localhost", "3306"));
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(DesignFilesTest, WithoutAKeyringPasswordsStayInTheFilesAndTheUserIsToldOnce) {
  // The once-only notice is reset so this test sees it whatever ran before.
  ResetDesignPasswordNotice();
  TDesign d = TwoTables();
  d.Pass = "pw";
  d.Tables[0]->TablePassword = "pw2";
  QString error;
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error, SavePasswordToKeyring));
  ASSERT_TRUE(SaveDesign(d, folder + "shop", &error, SavePasswordToKeyring));
  EXPECT_TRUE(ReadBytes(folder + "shop.dbd").contains("Pass=pw\r\n"));
  EXPECT_TRUE(ReadBytes(folder + "shop.dbd").contains("000000TablePassword=pw2\r\n"));
  // Two saves without a keyring give a single message.
  EXPECT_EQ(prompter.messages().size(), 1);
}
