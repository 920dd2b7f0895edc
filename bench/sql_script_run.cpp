// Running a script of 10,000 single-row INSERTs in the SQL window against the command-line
// client reading the same script.
//
//   bench_sql_script_run <server.env> [statements]
//
// server.env is the file scripts/testdb.sh writes. The table bench_script.t is emptied before
// every run. The program's side is a process of its own: an SQL window beside the history
// panel (as the main window has them; shown, offscreen unless DISPLAY is set) with the script
// in its editor; timed from Execute to the window painted after the run (its own clock). It runs once with the
// history panel open and once collapsed. The anchor is `mariadb bench_script < script.sql`
// (its whole process). The sides alternate, a warm-up pair and five measured pairs each.
#include "BenchRun.h"
#include "BenchServer.h"

#include "app/HistoryLog.h"
#include "app/Settings.h"
#include "app/ui/HistoryPanel.h"
#include "db/MyConnection.h"
#include "db/MySQLMonitor.h"
#include "tree/Images.h"
#include "tree/MainState.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "windows/sql/ui/SqlEditor.h"
#include "windows/sql/ui/frmSql.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSplitter>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const char* const kDatabase = "bench_script";

QStringList scriptLines(int statements) {
  QStringList lines;
  lines.reserve(statements);
  for (int i = 1; i <= statements; ++i)
    lines << QStringLiteral("insert into t values (%1, 'name %1');").arg(i);
  return lines;
}

void resetTable(const TBenchServer& s) {
  TMySQLMonitor::instance().setActive(false);
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  c.ExecSQL(QStringLiteral("create database if not exists ") + kDatabase);
  c.setDatabase(kDatabase);
  c.ExecSQL("drop table if exists t");
  c.ExecSQL("create table t (id int primary key, name varchar(40)) engine=InnoDB");
}

// The child: the window runs the script. historyOpen: the history panel has a width.
int runInWindow(const TBenchServer& s, int statements, bool historyOpen) {
  resetTable(s);
  QTemporaryDir folder;
  Settings().SQLFolder = folder.path() + u'/';
  TMainState state;
  auto node = std::make_unique<TServerNode>();
  node->HostName = QStringLiteral("bench");
  TTreeItem* server = state.tree().addChild(state.tree().root(), QStringLiteral("bench"), std::move(node), ImgServer);
  auto dbNode = std::make_unique<TDatabaseNode>();
  dbNode->Name = kDatabase;
  TDatabaseNode* database = dbNode.get();
  state.tree().addChild(server, kDatabase, std::move(dbNode), ImgDatabase);
  ConnectBenchServer(*database->Connection(), s, kDatabase);

  QSplitter frame;
  frame.resize(1300, 800);
  auto* sql = new TfrmSql(state, database, folder.path() + u'/', nullptr, &frame);
  auto* history = new THistoryPanel(THistoryLog::instance(), &frame);
  frame.addWidget(sql);
  frame.addWidget(history);
  frame.setCollapsible(1, true);
  frame.setSizes({1000, historyOpen ? 300 : 0});
  sql->editor->setTextLines(scriptLines(statements));
  frame.show();
  QApplication::processEvents();

  QElapsedTimer t;
  t.start();
  sql->acExecuteSqlExecute();
  QApplication::processEvents();  // the window as it stands after the run, painted
  const qint64 ms = t.elapsed();
  const bool done = sql->statusText().startsWith(QStringLiteral("Done!")) && THistoryLog::instance().lines().size() >= 3 * statements;
  std::printf("%lld\n", static_cast<long long>(ms));
  std::fprintf(stderr, "%s: %lld ms, status \"%s\", history %lld lines\n", historyOpen ? "open" : "collapsed",
               static_cast<long long>(ms), qPrintable(sql->statusText()),
               static_cast<long long>(THistoryLog::instance().lines().size()));
  return done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 5 && QByteArray(argv[1]) == "--child")
    return runInWindow(ReadBenchServer(QString::fromLocal8Bit(argv[2])), std::atoi(argv[3]),
                       QByteArray(argv[4]) == "open");
  if (argc >= 3 && QByteArray(argv[1]) == "--reset") {
    resetTable(ReadBenchServer(QString::fromLocal8Bit(argv[2])));
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [statements]\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const int statements = argc >= 3 ? std::atoi(argv[2]) : 10000;
  const TBenchServer s = ReadBenchServer(envPath);

  QTemporaryDir work;
  const QByteArray scriptPath = QFile::encodeName(work.filePath(QStringLiteral("script.sql")));
  {
    QFile f(QString::fromLocal8Bit(scriptPath));
    if (!f.open(QIODevice::WriteOnly)) return 1;
    f.write(scriptLines(statements).join(u'\n').toUtf8() + '\n');
  }
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray env = QFile::encodeName(envPath);
  const QByteArray count = QByteArray::number(statements);
  const std::vector<QByteArray> client = {"mariadb", "--no-defaults", "-h" + s.host.toUtf8(),
                                          "-P" + QByteArray::number(s.port), "-u" + s.user.toUtf8(),
                                          "-p" + s.password.toUtf8(), kDatabase};
  const TBenchSide anchor{QStringLiteral("mariadb < script.sql"), [&] {
                            SpawnBench({self, "--reset", env});
                            return SpawnBench(client, scriptPath);
                          }};
  std::printf("%d single-row INSERTs, load average %s\n", statements, qPrintable(BenchLoad()));
  for (const char* mode : {"collapsed", "open"}) {
    // The window's time is its own measure from Execute to the painted end (the process
    // also starts Qt, fills the editor and empties the table).
    const QByteArray timePath = QFile::encodeName(work.filePath(QStringLiteral("time.txt")));
    const TBenchSide window{QStringLiteral("SQL window, history %1").arg(mode), [&, mode] {
                              TBenchRun r = SpawnBench({self, "--child", env, count, mode}, {}, timePath);
                              QFile f(QString::fromLocal8Bit(timePath));
                              if (f.open(QIODevice::ReadOnly)) r.seconds = f.readAll().trimmed().toDouble() / 1000;
                              return r;
                            }};
    const TBenchPairs p = RunBenchPairs(window, anchor, 5);
    if (p.failed) return 1;
    PrintBenchPairs(p, window.name, anchor.name, 1.2);
  }
  return 0;
}
