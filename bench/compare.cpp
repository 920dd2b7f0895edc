// Comparing two databases of many tables (folder mode) up to the filled dialog: both sides
// read ("use", "show tables", one "show create table" per table), marked and shown in the two
// trees, against the command-line client sending the same "show create table" statements.
//
//   bench_compare <server.env> [tables]
//
// server.env is the file scripts/testdb.sh writes. The databases bench_cmp_a and bench_cmp_b
// are created with the given number of tables each (default 1,000; every tenth table of b has
// one column changed) when they are missing or have another number of tables. Each side runs
// three times; the best wall time of each is printed with their ratio.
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
#include <QProcess>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>

namespace {

const char* const kLeft = "bench_cmp_a";
const char* const kRight = "bench_cmp_b";

QString tableName(int i) { return QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0')); }

void ensureDatabase(TMyConnection& c, const char* db, int tables, bool changed) {
  TMyQuery q(&c);
  q.Open(QStringLiteral("select count(*) from information_schema.tables where table_schema = '%1'").arg(db));
  if (q.cellText(0, 0).toInt() == tables) return;
  std::fprintf(stderr, "creating %s with %d tables...\n", db, tables);
  c.ExecSQL(QStringLiteral("drop database if exists ") + db);
  c.ExecSQL(QStringLiteral("create database ") + db);
  c.setDatabase(db);
  for (int i = 1; i <= tables; ++i) {
    const QString name = changed && i % 10 == 0 ? QStringLiteral("varchar(31)") : QStringLiteral("varchar(30)");
    c.ExecSQL(QStringLiteral("create table %1 (id int primary key auto_increment, name %2, price decimal(10,2), "
                             "key k (name, price)) engine=InnoDB").arg(tableName(i), name));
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

double clientOnce(const TBenchServer& s, int tables) {
  QString sql;
  for (const char* db : {kLeft, kRight})
    for (int i = 1; i <= tables; ++i) sql += QStringLiteral("show create table %1.%2;\n").arg(db, tableName(i));
  QProcess p;
  p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(QStringLiteral("mariadb"), {"--no-defaults", "--batch", "-h" + s.host, "-P" + QString::number(s.port),
                                      "-u" + s.user, "-p" + s.password});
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
    std::fprintf(stderr, "usage: bench_compare <server.env> [tables]\n");
    return 2;
  }
  const TBenchServer s = ReadBenchServer(QString::fromLocal8Bit(argv[1]));
  const int tables = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1000;
  TMySQLMonitor::instance().setActive(false);
  {
    TMyConnection c;
    ConnectBenchServer(c, s, {});
    ensureDatabase(c, kLeft, tables, false);
    ensureDatabase(c, kRight, tables, true);
  }
  TMySQLMonitor::instance().setActive(true);  // as in the program
  Settings().HideInactive = 0;                 // every database is listed
  double ours = 1e9, client = 1e9;
  int lines = 0;
  for (int run = 0; run < 3; ++run) {
    ours = std::min(ours, compareOnce(s, &lines));
    client = std::min(client, clientOnce(s, tables));
  }
  std::printf("compare %d + %d tables (%d left lines): %.3f s; mariadb --batch: %.3f s; ratio %.2f\n", tables, tables,
              lines, ours, client, ours / client);
  return 0;
}
