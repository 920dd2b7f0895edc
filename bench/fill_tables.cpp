// Filling a tables folder of a big database: the tree's own fill (show tables, one combined
// count statement, the table items, the "Init tables..." progress window repainted as the bar
// advances) against the command-line client sending the fill's combined count statement on
// its own (the server's share of the fill: it counts every row of every table).
//
//   bench_fill_tables <server.env> [tables]
//
// server.env is the file scripts/testdb.sh writes. The database bench_tree is created with
// the given number of InnoDB tables (default 5,000; table i holds i % 5 rows) when it is
// missing or has another number of tables, by one script through the client (under a
// minute); later runs use it as it is. The fill and the client sending the fill's combined
// count statement alternate, each in a process of its own, a warm-up pair and five measured
// pairs (BENCH_PAIRS sets another number); printed: the median, min and max of the pair
// ratios, each side's median time and peak memory, and the number of statements the fill sent.
#include "BenchRun.h"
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
#include <QTemporaryDir>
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
  if (q.cellText(0, 0).toInt() == tables) return;  // made by an earlier run
  std::fprintf(stderr, "creating %s with %d tables...\n", kDatabase, tables);
  // One script through the client: the tables and, per table, one INSERT of its rows.
  QByteArray sql = QByteArray("drop database if exists ") + kDatabase + ";\ncreate database " + kDatabase + ";\nuse " +
                   kDatabase + ";\n";
  for (int i = 1; i <= tables; ++i) {
    const QByteArray name = QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1();
    sql += "create table " + name + " (id int primary key, name varchar(30)) engine=InnoDB;\n";
    if (i % 5) sql += "insert into " + name + " select seq, concat('row ', seq) from seq_1_to_" + QByteArray::number(i % 5) + ";\n";
  }
  QElapsedTimer t;
  t.start();
  if (!RunBenchScript(s, sql)) throw EMyError(QStringLiteral("the client could not create the tables"));
  std::fprintf(stderr, "  made in %.1f s\n", t.nsecsElapsed() / 1e9);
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
  const bool child = argc >= 4 && QByteArray(argv[2]) == "--child";
  const int tables = child ? std::atoi(argv[3]) : argc >= 3 ? std::atoi(argv[2]) : 5000;
  if (child) {
    TMySQLMonitor::instance().setActive(true);
    // The real progress window, repainted as the bar advances.
    TDialogPrompter dialogs;
    if (qEnvironmentVariableIsEmpty("BENCH_NO_WINDOW")) setPrompter(&dialogs);
    Settings().HideInactive = 0;
    const FillRun r = fillOnce(s);
    setPrompter(nullptr);
    std::printf("%.6f %d %d\n", r.seconds, r.items, r.statements);
    return r.items == tables ? 0 : 1;
  }
  try {
    ensureTables(s, tables);
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare the database: %s\n", e.what());
    return 1;
  }
  QStringList names;
  for (int i = 1; i <= tables; ++i) names << QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0'));
  QTemporaryDir work;
  const QByteArray sqlPath = QFile::encodeName(work.filePath(QStringLiteral("count.sql")));
  {
    QFile f(QString::fromLocal8Bit(sqlPath));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(CombinedCountSql(kDatabase, names, nullptr).toUtf8() + ";\n");
  }
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray outPath = QFile::encodeName(work.filePath(QStringLiteral("fill.txt")));
  const std::vector<QByteArray> client = BenchClientArgs(s, kDatabase);
  int statements = 0;
  // The fill's time is its own clock from the fill's start to the view updated (the process
  // also starts Qt, connects and opens the database).
  const TBenchSide fill{QStringLiteral("tree fill"), [&] {
                          TBenchRun r = SpawnBench({self, argv[1], "--child", QByteArray::number(tables)}, {}, outPath);
                          QFile f(QString::fromLocal8Bit(outPath));
                          if (f.open(QIODevice::ReadOnly)) {
                            const QList<QByteArray> parts = f.readAll().trimmed().split(' ');
                            r.seconds = parts.value(0).toDouble();
                            statements = parts.value(2).toInt();
                          }
                          return r;
                        }};
  const TBenchSide anchor{QStringLiteral("mariadb < the combined count statement"),
                          [&] { return SpawnBench(client, sqlPath); }};
  std::printf("%d tables, load average %s\n", tables, qPrintable(BenchLoad()));
  const int pairs = qEnvironmentVariableIsEmpty("BENCH_PAIRS") ? 5 : std::max(1, qEnvironmentVariableIntValue("BENCH_PAIRS"));
  const TBenchPairs p = RunBenchPairs(fill, anchor, pairs);
  if (p.failed) return 1;
  std::printf("statements the fill sent: %d\n", statements);
  PrintBenchPairs(p, fill.name, anchor.name, 1.2);
  return 0;
}
