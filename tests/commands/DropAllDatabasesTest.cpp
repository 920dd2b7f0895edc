// Drop all databases drops every database of a server, so it runs against a second throwaway
// server of its own (scripts/testdb.sh in a temporary folder), never against the server the
// other test programs share.
#include "CommandsFixture.h"

#include "commands/DatabaseCommands.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// OwnServer starts a separate server with the test script in its own temporary folder when
// constructed, reads the connection values back from the server.env file there, and stops that
// server in its destructor. A test that drops everything can then never reach the shared test
// server.
class OwnServer {
public:
  OwnServer() {
    script_ = qEnvironmentVariable("TRELLISA_SOURCE_DIR") + "/scripts/testdb.sh";
    QProcess p;
    p.start("bash", {script_, "start", dir_.path()});
    // The start may take up to three minutes. On a timeout or a nonzero exit code, the script's
    // stderr is kept as the error and no connection values are read, so the test's assertion on
    // running() can print the reason.
    if (!p.waitForFinished(180000) || p.exitCode() != 0) {
      error_ = QString::fromLocal8Bit(p.readAllStandardError());
      return;
    }
    // If server.env cannot be opened, the constructor returns with nothing read and an empty error
    // text.
    QFile env(dir_.filePath("server.env"));
    if (!env.open(QIODevice::ReadOnly)) return;
    QTextStream in(&env);
    while (!in.atEnd()) {
      const QString line = in.readLine();
      // A line without '=' gives eq = -1, so both key and value become the whole line. Such a line
      // sets nothing unless it is spelled exactly like one of the four keys.
      const qsizetype eq = line.indexOf('=');
      const QString key = line.left(eq), value = line.mid(eq + 1);
      if (key == "TRELLISA_TEST_HOST") server.host = value;
      else if (key == "TRELLISA_TEST_PORT") server.port = value.toInt();
      else if (key == "TRELLISA_TEST_USER") server.user = value;
      else if (key == "TRELLISA_TEST_PASSWORD") server.password = value;
    }
  }
  // The stop call also runs when the start failed. dir_ is destroyed only after this body, so the
  // script still finds its folder.
  ~OwnServer() {
    QProcess p;
    p.start("bash", {script_, "stop", dir_.path()});
    p.waitForFinished(60000);
  }
  // Only the port is checked. A missing or non-numeric TRELLISA_TEST_PORT leaves it at whatever
  // TestServer starts with, since toInt gives 0 for text that is not a number.
  bool running() const { return server.port != 0; }
  QString error() const { return error_; }

  TestServer server;

private:
  QTemporaryDir dir_;
  QString script_;
  QString error_;
};

class DropAllDatabases : public CommandsFixture {
protected:
  // The port is passed as text so a test can aim the node at a port where nothing listens, as
  // UnreachableServer does with "1".
  TTreeItem* addOwnServer(const TestServer& s, const QString& port) {
    auto node = std::make_unique<TServerNode>();
    node->HostName = "own";
    node->HostIP = s.host;
    node->HostPort = port;
    node->HostUser = s.user;
    node->HostPass = s.password;
    node->RememberPass = true;
    return tree().addChild(tree().root(), "own", std::move(node), ImgServer);
  }
  static QStringList sorted(QStringList list) {
    list.sort();
    return list;
  }
  // Only TDatabaseNode children are collected, and the list is sorted so it compares directly with
  // the sorted output of "show databases".
  QStringList itemsUnder(TTreeItem* item) const {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
      if (item->child(i)->as<TDatabaseNode>()) out << item->child(i)->text();
    return sorted(out);
  }
};

TEST_F(DropAllDatabases, SparesTheSystemDatabasesOrAsksToDropThem) {
  OwnServer own;
  ASSERT_TRUE(own.running()) << own.error().toStdString();
  const TestServer& s = own.server;
  s.exec({"create database tdb_cmd_da1", "create database tdb_cmd_da2", "create table tdb_cmd_da2.t (id int)"});
  // Everything the server lists apart from the two test databases counts as a system database.
  // Those must all survive a No to the second question.
  QStringList system = s.column("show databases");
  system.removeAll("tdb_cmd_da1");
  system.removeAll("tdb_cmd_da2");
  ASSERT_TRUE(system.contains("mysql"));
  ASSERT_TRUE(system.contains("information_schema"));

  TTreeItem* item = addOwnServer(s, QString::number(s.port));
  ASSERT_TRUE(ConnectServer(state, item));
  state.CurrentNode = item;

  // No to the first question: nothing happens.
  prompter.answer(TAnswer::No);
  acDropAllDatabasesExecute(state);
  EXPECT_EQ(prompter.questions(), QStringList{"Drop all databases! You are the King! Are You sure?"});
  EXPECT_EQ(sorted(s.column("show databases")), sorted(system + QStringList{"tdb_cmd_da1", "tdb_cmd_da2"}));

  // The questions are asked whatever the confirmation option says; No to the second spares the
  // system databases.
  Settings().Idiotic = 0;
  // Answers are consumed in order: Yes to the first question, then No to the second.
  prompter.clear();
  prompter.answer(TAnswer::Yes);
  prompter.answer(TAnswer::No);
  // The log's statements are checked below, both for the drop that must be issued and for the
  // drops that must never be.
  StatementLog log;
  acDropAllDatabasesExecute(state);
  EXPECT_EQ(prompter.questions(), (QStringList{"Drop all databases! You are the King! Are You sure?", "Drop system databases too?"}));
  EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
  EXPECT_EQ(sorted(s.column("show databases")), sorted(system));
  EXPECT_TRUE(log.statements.contains("drop database if exists `tdb_cmd_da1`"));
  for (const QString& sql : log.statements) {
    EXPECT_NE(sql, "drop database if exists `mysql`");
    EXPECT_NE(sql, "drop database if exists `information_schema`");
  }
  EXPECT_EQ(itemsUnder(item), sorted(system));
  EXPECT_EQ(prompter.openProgressWindows, 0);
  EXPECT_GE(prompter.progressSteps, 3);  // position 0, then one step per dropped database

  // Yes to both: everything goes; the server's refusal for information_schema is shown once.
  s.exec("create database tdb_cmd_da3");
  prompter.clear();
  prompter.answer(TAnswer::Yes);
  prompter.answer(TAnswer::Yes);
  acDropAllDatabasesExecute(state);
  // With Yes to both, the server refuses to drop information_schema. That refusal is the single
  // message, and every other database is gone, mysql included.
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].startsWith("ERROR!\r\n\r\n")) << prompter.messages()[0].toStdString();
  EXPECT_EQ(s.column("show databases"), QStringList{"information_schema"});
  // The refused database keeps its item.
  EXPECT_EQ(itemsUnder(item), QStringList{"information_schema"});
}

// Nothing listens on port 1, so the connection fails after both questions are answered. The only
// message is the connection error, and no progress window is left open.
TEST_F(DropAllDatabases, UnreachableServer) {
  const TestServer& s = TestServer::get();
  state.CurrentNode = addOwnServer(s, "1");
  prompter.answer(TAnswer::Yes);
  prompter.answer(TAnswer::No);
  acDropAllDatabasesExecute(state);
  EXPECT_EQ(prompter.messages(), QStringList{"Can't connect to server!"});
  EXPECT_EQ(prompter.openProgressWindows, 0);
}

}  // namespace
