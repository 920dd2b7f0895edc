// Filling a tables folder of a big database: the tree's own fill (show tables, one combined
// count statement, the table items, the "Init tables..." progress window repainted after each
// step) against the command-line client reading the table names and row estimates from
// information_schema, and against the client sending the fill's combined count statement on
// its own (the server's share of the fill: it counts every row of every table).
//
//   bench_fill_tables <server.env> [tables]
//
// server.env is the file scripts/testdb.sh writes. The database bench_tree is created with
// the given number of InnoDB tables (default 5,000; table i holds i % 5 rows) when it is
// missing or has another number of tables. Each side runs three times; the best wall time of
// each is printed with their ratio, and the number of statements the fill sent.
#include "BenchServer.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/MySQLMonitor.h"
#include "dialogs/ui/DialogPrompter.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTreeView>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kDatabase = "bench_tree";

void ensureTables(const TBenchServer& s, int tables) {
  TMySQLMonitor::instance().setActive(false);
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  TMyQuery q(&c);
  q.Open(QStringLiteral("select count(*) from information_schema.tables where table_schema = '%1'").arg(kDatabase));
  if (q.cellText(0, 0).toInt() == tables) return;
  std::fprintf(stderr, "creating %s with %d tables...\n", kDatabase, tables);
  c.ExecSQL(QStringLiteral("drop database if exists ") + kDatabase);
  c.ExecSQL(QStringLiteral("create database ") + kDatabase);
  c.setDatabase(kDatabase);
  for (int i = 1; i <= tables; ++i) {
    const QString name = QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0'));
    c.ExecSQL(QStringLiteral("create table %1 (id int primary key, name varchar(30)) engine=InnoDB").arg(name));
    if (i % 5) c.ExecSQL(QStringLiteral("insert into %1 select seq, concat('row ', seq) from seq_1_to_%2").arg(name).arg(i % 5));
    if (i % 500 == 0) std::fprintf(stderr, "  %d\n", i);
  }
}

struct FillRun {
  double seconds = 0;
  int items = 0;
  int statements = 0;
};

// A new tree with the server, the opened database and a view on it, as the main window has
// them; only the fill of the tables folder is timed.
FillRun fillOnce(const TBenchServer& s) {
  TMainState state;
  QTreeView view;
  view.setModel(&state.tree());
  view.resize(300, 700);
  view.show();
  auto node = std::make_unique<TServerNode>();
  node->HostName = QStringLiteral("bench");
  node->HostIP = s.host;
  node->HostPort = QString::number(s.port);
  node->HostUser = s.user;
  node->HostPass = s.password;
  node->RememberPass = true;
  TTreeItem* server = state.tree().addChild(state.tree().root(), QStringLiteral("bench"), std::move(node), ImgServer);
  ConnectServer(state, server);
  TTreeItem* db = nullptr;
  for (int i = 0; i < server->childCount(); ++i)
    if (server->child(i)->text() == QLatin1String(kDatabase)) db = server->child(i);
  if (!db || !OpenDatabase(state, db)) {
    std::fprintf(stderr, "cannot open %s\n", kDatabase);
    std::exit(1);
  }
  TTreeItem* tables = db->child(0);

  int statements = 0;
  const QMetaObject::Connection counting = QObject::connect(
      &TMySQLMonitor::instance(), &TMySQLMonitor::event,
      [&](TMySQLMonitor::Kind kind, const QString&) { statements += kind == TMySQLMonitor::Kind::Statement; });
  QElapsedTimer t;
  t.start();
  FillTables(state, tables);
  QApplication::processEvents();  // the view takes in the new rows
  FillRun r;
  r.seconds = t.nsecsElapsed() / 1e9;
  QObject::disconnect(counting);
  r.items = tables->childCount();
  r.statements = statements;
  return r;
}

// The client running one statement (wall time, start-up and connect included).
double clientOnce(const TBenchServer& s, const QString& sql) {
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(QStringLiteral("mariadb"), {"--no-defaults", "--batch", "-h" + s.host, "-P" + QString::number(s.port),
                                      "-u" + s.user, "-p" + s.password, QString::fromLatin1(kDatabase)});
  p.write(sql.toUtf8());
  p.closeWriteChannel();
  if (!p.waitForFinished(600000) || p.exitCode() != 0) {
    std::fprintf(stderr, "the client failed: %s\n", p.readAllStandardError().constData());
    std::exit(1);
  }
  return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [tables]\n", argv[0]);
    return 2;
  }
  const TBenchServer s = ReadBenchServer(QString::fromLocal8Bit(argv[1]));
  const int tables = argc >= 3 ? std::atoi(argv[2]) : 5000;
  try {
    ensureTables(s, tables);
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare the database: %s\n", e.what());
    return 1;
  }
  TMySQLMonitor::instance().setActive(true);
  // The real progress window, repainted after every row.
  TDialogPrompter dialogs;
  if (qEnvironmentVariableIsEmpty("BENCH_NO_WINDOW")) setPrompter(&dialogs);
  Settings().HideInactive = 0;

  const QString schemaSql =
      QStringLiteral("select table_name, table_rows from information_schema.tables where table_schema='%1'")
          .arg(kDatabase);
  QStringList names;
  for (int i = 1; i <= tables; ++i) names << QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0'));
  const QString combinedSql = CombinedCountSql(kDatabase, names, nullptr);

  double bestFill = 1e9, bestClient = 1e9, bestCombined = 1e9;
  FillRun last;
  for (int i = 0; i < 3; ++i) {
    const double client = clientOnce(s, schemaSql);
    const double combined = clientOnce(s, combinedSql);
    last = fillOnce(s);
    std::printf("run %d: fill %.3f s (%d items, %d statements), client information_schema %.3f s, "
                "client combined count %.3f s\n",
                i + 1, last.seconds, last.items, last.statements, client, combined);
    bestFill = std::min(bestFill, last.seconds);
    bestClient = std::min(bestClient, client);
    bestCombined = std::min(bestCombined, combined);
  }
  setPrompter(nullptr);
  std::printf("tables: %d\n", tables);
  std::printf("tree fill: %.3f s (statements sent: %d)\n", bestFill, last.statements);
  std::printf("mariadb, information_schema names and row estimates: %.3f s\n", bestClient);
  std::printf("mariadb, the fill's combined count statement alone: %.3f s\n", bestCombined);
  std::printf("time ratio %.2f against information_schema, %.2f against the combined statement\n",
              bestFill / bestClient, bestFill / bestCombined);
  return last.items == tables ? 0 : 1;
}
