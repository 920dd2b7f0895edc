// Comparing two databases of many tables (folder mode) up to the filled dialog: both sides
// read ("use", "show tables", one "show create table" per table), marked and shown in the two
// trees, against the command-line client sending the same "show create table" statements.
//
//   bench_compare <server.env> [tables]
//
// server.env is the file scripts/testdb.sh writes. The databases bench_cmp_a and bench_cmp_b
// are created with the given number of tables each (default 1,000; every tenth table of b has
// one column changed) when they are missing or have another number of tables. The comparison
// (timed by its own clock from the command to the filled dialog) and the client alternate,
// each in a process of its own, a warm-up pair and five measured pairs (BENCH_PAIRS sets
// another number); printed: the median, min and max of the pair ratios, each side's median
// time and peak memory.
#include "BenchRun.h"
#include "BenchServer.h"

#include "tree/MainState.h"
#include "app/Settings.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/MySQLMonitor.h"
#include "compare/CompareTables.h"
#include "compare/ui/frmCompare.h"
#include "tree/Images.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kLeft = "bench_cmp_a";
const char* const kRight = "bench_cmp_b";

QString tableName(int i) { return QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')); }

void ensureDatabase(TMyConnection& c, const TBenchServer& s, const char* db, int tables, bool changed) {
  TMyQuery q(&c);
  q.Open(QStringLiteral("select count(*) from information_schema.tables where table_schema = '%1'").arg(db));
  if (q.cellText(0, 0).toInt() == tables) return;  // made by an earlier run
  std::fprintf(stderr, "creating %s with %d tables...\n", db, tables);
  QByteArray sql = QByteArray("drop database if exists ") + db + ";\ncreate database " + db + ";\nuse " + db + ";\n";
  for (int i = 1; i <= tables; ++i) {
    const QString name = changed && i % 10 == 0 ? QStringLiteral("varchar(31)") : QStringLiteral("varchar(30)");
    sql += QStringLiteral("create table %1 (id int primary key auto_increment, name %2, price decimal(10,2), "
                          "key k (name, price)) engine=InnoDB;\n")
               .arg(tableName(i), name)
               .toUtf8();
  }
  if (!RunBenchScript(s, sql)) {
    std::fprintf(stderr, "the client could not create %s\n", db);
    std::exit(1);
  }
}

TTreeItem* tablesFolder(TMainState& state, TTreeItem* server, const char* db) {
  for (int i = 0; i < server->childCount(); ++i) {
    TTreeItem* item = server->child(i);
    if (item->text() != QLatin1String(db)) continue;
    if (!OpenDatabase(state, item)) break;
    return item->child(0);
  }
  QStringList listed;
  for (int i = 0; i < server->childCount(); ++i) listed << server->child(i)->text();
  std::fprintf(stderr, "cannot open %s (listed: %s)\n", db, qPrintable(listed.join(", ")));
  std::exit(1);
}

// The comparison as the command runs it, up to the filled dialog (not shown modally).
double compareOnce(const TBenchServer& s, int* lines) {
  TMainState state;
  auto node = std::make_unique<TServerNode>();
  node->HostName = QStringLiteral("bench");
  node->HostIP = s.host;
  node->HostPort = QString::number(s.port);
  node->HostUser = s.user;
  node->HostPass = s.password;
  node->RememberPass = true;
  TTreeItem* server = state.tree().addChild(state.tree().root(), QStringLiteral("bench"), std::move(node), ImgServer);
  ConnectServer(state, server);
  TTreeItem* left = tablesFolder(state, server, kLeft);
  TTreeItem* right = tablesFolder(state, server, kRight);
  *lines = 0;
  TfrmCompare::showHook = [lines](TfrmCompare& d) {
    QTreeWidgetItem* root = d.leftTree()->topLevelItem(0);
    for (int i = 0; root && i < root->childCount(); ++i) *lines += root->child(i)->childCount();
  };
  QElapsedTimer t;
  t.start();
  CompareNodes(nullptr, left, right);
  return t.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_compare <server.env> [tables]\n");
    return 2;
  }
  const TBenchServer s = ReadBenchServer(QString::fromLocal8Bit(argv[1]));
  if (argc >= 3 && QByteArray(argv[2]) == "--child") {
    TMySQLMonitor::instance().setActive(true);  // as in the program
    Settings().HideInactive = 0;                 // every database is listed
    int lines = 0;
    const double seconds = compareOnce(s, &lines);
    std::printf("%.6f %d\n", seconds, lines);
    return lines > 0 ? 0 : 1;
  }
  const int tables = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  const int pairs = qEnvironmentVariableIsEmpty("BENCH_PAIRS") ? 5 : std::max(1, qEnvironmentVariableIntValue("BENCH_PAIRS"));
  TMySQLMonitor::instance().setActive(false);
  {
    TMyConnection c;
    ConnectBenchServer(c, s, {});
    ensureDatabase(c, s, kLeft, tables, false);
    ensureDatabase(c, s, kRight, tables, true);
  }
  QTemporaryDir work;
  const QByteArray sqlPath = QFile::encodeName(work.filePath(QStringLiteral("show.sql")));
  {
    QFile f(QString::fromLocal8Bit(sqlPath));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    for (const char* db : {kLeft, kRight})
      for (int i = 1; i <= tables; ++i) f.write(QStringLiteral("show create table %1.%2;\n").arg(db, tableName(i)).toUtf8());
  }
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray outPath = QFile::encodeName(work.filePath(QStringLiteral("compare.txt")));
  int lines = 0;
  const TBenchSide compare{QStringLiteral("compare"), [&] {
                             TBenchRun r = SpawnBench({self, argv[1], "--child"}, {}, outPath);
                             QFile f(QString::fromLocal8Bit(outPath));
                             if (f.open(QIODevice::ReadOnly)) {
                               const QList<QByteArray> parts = f.readAll().trimmed().split(' ');
                               r.seconds = parts.value(0).toDouble();
                               lines = parts.value(1).toInt();
                             }
                             return r;
                           }};
  const TBenchSide anchor{QStringLiteral("mariadb --batch < the show create table statements"),
                          [&] { return SpawnBench(BenchClientArgs(s), sqlPath); }};
  std::printf("compare %d + %d tables, load average %s\n", tables, tables, qPrintable(BenchLoad()));
  const TBenchPairs p = RunBenchPairs(compare, anchor, pairs);
  if (p.failed) return 1;
  std::printf("left lines in the dialog: %d\n", lines);
  PrintBenchPairs(p, compare.name, anchor.name, 1.5);
  return 0;
}
