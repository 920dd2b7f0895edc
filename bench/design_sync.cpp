// Generating the synchronisation script of a 200-table design on one server, against the
// command-line client sending the reading statements of the same tables.
//
//   bench_design_sync <server.env> [tables] [pairs]
//
// server.env is the file scripts/testdb.sh writes. The database bench_sync is created with the
// given number of tables (default 200; 12 columns, a primary key, a single-column key, a
// two-column key and a unique key each, InnoDB) when it is missing or has another number of
// tables. The design is those tables as a drag from the tree makes them, so the script holds
// only headers: the time is the reading and the comparing.
//
// The two sides run alternately, each in a process of its own (A B A B ...; default 7 pairs):
//   A  this program with --generate: connects and runs GenerateTableScript for every table
//      (show tables like, show full columns, show create table, show index per table); the
//      time from before connecting to the finished script;
//   B  mariadb --batch reading, per table, "show tables like", "describe" twice, "show create
//      table" and "show full columns"; the wall time of the process.
// Printed: the median, min and max of the pair ratios A/B, and the median times.
#include "BenchServer.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/MySQLMonitor.h"
#include "designer/DesignSync.h"
#include "designer/ServerStructure.h"
#include "designer/SyncConnections.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kDb = "bench_sync";

QString tableName(int i) { return QStringLiteral("t%1").arg(i, 4, 10, QLatin1Char('0')); }

void ensureDatabase(const TBenchServer& s, int tables) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  TMyQuery q(&c);
  q.Open(QStringLiteral("select count(*) from information_schema.tables where table_schema = '%1'").arg(kDb));
  if (q.cellText(0, 0).toInt() == tables) return;
  std::fprintf(stderr, "creating %s with %d tables...\n", kDb, tables);
  c.ExecSQL(QStringLiteral("drop database if exists ") + kDb);
  c.ExecSQL(QStringLiteral("create database ") + kDb);
  c.setDatabase(kDb);
  for (int i = 1; i <= tables; ++i)
    c.ExecSQL(QStringLiteral("create table %1 (id int not null auto_increment primary key, code varchar(20) not null, "
                             "name varchar(80) default 'none', price decimal(10,2) default 0, qty int not null default 1, "
                             "note text, created datetime default current_timestamp, changed timestamp not null default "
                             "current_timestamp on update current_timestamp, flag tinyint(1) default 0, kind "
                             "enum('a','b','c') default 'a', ref int, extra varchar(255), key k_ref (ref), key k_np "
                             "(name, price), unique key u_code (code)) engine=InnoDB")
                  .arg(tableName(i)));
}

// A: the script of the whole design, in this process; prints the seconds.
int generate(const TBenchServer& s, int tables) {
  TMySQLMonitor::instance().setActive(true);  // as in the program
  std::vector<std::shared_ptr<TDesignTable>> design;
  {
    TMyConnection c;
    ConnectBenchServer(c, s, kDb);
    for (int i = 1; i <= tables; ++i) {
      auto t = std::make_shared<TDesignTable>();
      t->TableIdentifier = i;
      t->TableName = tableName(i);
      t->TableHost = s.host;
      t->TableDatabase = kDb;
      t->TableUser = s.user;
      t->TablePassword = s.password;
      t->TablePort = QString::number(s.port);
      LoadServerStructure(&c, kDb, t->TableName, *t);
      design.push_back(t);
    }
  }
  QElapsedTimer timer;
  timer.start();
  TSyncScript script;
  {
    TSyncConnections connections;
    for (auto& t : design) GenerateTableScript(connections, *t, QStringLiteral("MyISAM"), script);
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  if (script.statementCount() != 0) {
    std::fprintf(stderr, "the design differs from its tables:\n%s\n", qPrintable(script.lines.join(u'\n')));
    return 1;
  }
  std::printf("%.6f\n", seconds);
  return 0;
}

double runChild(const QString& program, const QStringList& args, const QByteArray& input, QByteArray* output) {
  QProcess p;
  if (!output) p.setStandardOutputFile(QProcess::nullDevice());
  QElapsedTimer t;
  t.start();
  p.start(program, args);
  p.write(input);
  p.closeWriteChannel();
  if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), p.readAllStandardError().constData());
    std::exit(1);
  }
  const double seconds = t.nsecsElapsed() / 1e9;
  if (output) *output = p.readAllStandardOutput();
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments();
  const bool worker = args.removeAll(QStringLiteral("--generate")) > 0;
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: bench_design_sync <server.env> [tables] [pairs]\n");
    return 2;
  }
  const TBenchServer s = ReadBenchServer(args[1]);
  const int tables = args.size() > 2 ? std::max(1, args[2].toInt()) : 200;
  const int pairs = args.size() > 3 ? std::max(1, args[3].toInt()) : 7;
  if (worker) return generate(s, tables);

  ensureDatabase(s, tables);
  QString sql;
  for (int i = 1; i <= tables; ++i) {
    const QString t = tableName(i);
    sql += QStringLiteral("show tables from %1 like '%2';\ndescribe %1.%2;\nshow create table %1.%2;\ndescribe %1.%2;\n"
                          "show full columns from %1.%2;\n")
               .arg(kDb, t);
  }
  const QStringList client = {"--no-defaults", "--batch", "-h" + s.host, "-P" + QString::number(s.port), "-u" + s.user,
                              "-p" + s.password};
  std::vector<double> ours, theirs, ratios;
  for (int i = 0; i < pairs; ++i) {
    QByteArray out;
    runChild(app.applicationFilePath(), {"--generate", args[1], QString::number(tables)}, {}, &out);
    ours.push_back(out.trimmed().toDouble());
    theirs.push_back(runChild(QStringLiteral("mariadb"), client, sql.toUtf8(), nullptr));
    ratios.push_back(ours.back() / theirs.back());
    std::fprintf(stderr, "pair %d: %.3f s / %.3f s = %.2f\n", i + 1, ours.back(), theirs.back(), ratios.back());
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
  };
  std::printf("design sync script of %d tables: %.3f s (median); mariadb --batch, 5 reading statements per table: "
              "%.3f s (median)\n",
              tables, median(ours), median(theirs));
  std::printf("ratio over %d pairs: median %.2f, min %.2f, max %.2f (target <= 1.5)\n", pairs, median(ratios),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
