// Dump, load and tab-separated import against the stock tools doing the same work.
//
//   bench_transfer <server.env> [rows]
//
// The table bench_data.tb (bench_table_open's columns plus a BLOB) gets the given number of rows
// (default 1,000,000) when it is missing or has another row count. Then, each side in a process
// of its own, alternating, five rounds after a warm-up (BENCH_PAIRS sets another number):
//   dump    TMyDump of the table (routines and triggers on)  vs  mariadb-dump --routines
//           --triggers --hex-blob --single-transaction
//   load    TMyDump::Restore of mariadb-dump's file into an empty database  vs  mariadb db < file
//   import  TTabImport of a tab-separated file of the rows into an empty InnoDB table  vs
//           LOAD DATA LOCAL INFILE of the same file
// Each round's times and peak memory (the child's max RSS) are printed, then the median, min and
// max of the rounds' ratios.
#include "BenchRun.h"
#include "BenchServer.h"
#include "BenchTable.h"

#include "db/MyConnection.h"
#include "db/MyDump.h"
#include "db/MyQuery.h"
#include "transfer/TabImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>


#include <cstdio>
#include <vector>

namespace {

const char* const kDatabase = kBenchTableDatabase;

void freshDatabase(const TBenchServer& s, const QString& db, const QString& create = {}) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  c.ExecSQL("drop database if exists " + db);
  c.ExecSQL("create database " + db);
  if (!create.isEmpty()) {
    c.setDatabase(db);
    c.ExecSQL(create);
  }
}

const QString kImportTable = QStringLiteral(
    "create table imp (id int primary key, name varchar(40) not null, email varchar(100), amount decimal(12,2),"
    " created datetime, note text) engine=InnoDB");

int child(const QString& what, const TBenchServer& s, const QString& dir) {
  TMyConnection c;
  c.setServer(s.host);
  c.setPort(s.port);
  c.setUsername(s.user);
  c.setPassword(s.password);
  try {
    if (what == "dump") {
      c.setDatabase(kDatabase);
      TMyDump d;
      d.setConnection(&c);
      d.setTableNames({"tb"});
      d.setRoutines(true);
      d.setTriggers(true);
      return d.BackupToFile(dir + "/ours.sql") ? 0 : 1;
    }
    if (what == "load") {
      c.setDatabase("bench_load_a");
      TMyDump d;
      d.setConnection(&c);
      return d.RestoreFromFile(dir + "/stock.sql") ? 0 : 1;
    }
    if (what == "import") {
      TTabImport i(&c, "bench_imp_a", "imp", dir + "/rows.txt");
      c.setDatabase("bench_imp_a");
      if (!i.open()) return 1;
      const QString m = i.run(false);
      if (m != "Data import finnished!") {
        std::fprintf(stderr, "%s\n", qPrintable(m));
        return 1;
      }
      return 0;
    }
  } catch (const EMyError& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}

void report(const char* what, const TBenchRun& ours, const TBenchRun& stock, double target) {
  std::printf("%-7s Trellisa %.2f s %.1f MB | stock %.2f s %.1f MB | time ratio %.2f (target <= %.1f)%s\n", what,
              ours.seconds, ours.maxRssKb / 1024.0, stock.seconds, stock.maxRssKb / 1024.0, ours.seconds / stock.seconds,
              target, ours.status || stock.status ? "  [a run failed]" : "");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 5 && QByteArray(argv[1]) == "--child")
    return child(QString::fromLocal8Bit(argv[2]), ReadBenchServer(QString::fromLocal8Bit(argv[3])),
                 QString::fromLocal8Bit(argv[4]));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [rows]\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
  const TBenchServer s = ReadBenchServer(envPath);
  const QString dir = QDir::tempPath() + "/bench_transfer";
  QDir().mkpath(dir);
  try {
    EnsureBenchTable(s, rows, QStringLiteral("tb"), true);
    // The import file: the table's rows without the BLOB, as tab-separated text.
    TMyConnection c;
    ConnectBenchServer(c, s, kDatabase);
    QFile f(dir + "/rows.txt");
    f.open(QIODevice::WriteOnly);
    for (int from = 1; from <= rows; from += 100000) {
      TMyQuery q(&c);
      q.Open(QStringLiteral("select id, name, email, amount, created, note from tb where id between %1 and %2")
                 .arg(from)
                 .arg(from + 99999));
      QByteArray block;
      for (int r = 0; r < q.rowCount(); ++r) {
        for (int k = 0; k < 6; ++k) {
          if (k) block += '\t';
          block += q.cellBytes(r, k);
        }
        block += '\n';
      }
      f.write(block);
    }
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare: %s\n", e.what());
    return 1;
  }

  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray env = QFile::encodeName(envPath), d = QFile::encodeName(dir);
  const std::vector<QByteArray> login = {"--no-defaults", "-h" + s.host.toUtf8(), "-P" + QByteArray::number(s.port),
                                         "-u" + s.user.toUtf8(), "-p" + s.password.toUtf8()};
  auto stockTool = [&](const QByteArray& program, std::vector<QByteArray> args) {
    std::vector<QByteArray> all{program};
    all.insert(all.end(), login.begin(), login.end());
    all.insert(all.end(), args.begin(), args.end());
    return all;
  };

  // Rounds of the three pairs, alternating; round 0 warms up. BENCH_PAIRS sets the number of
  // rounds after it (default 5).
  const int pairs = qEnvironmentVariableIsSet("BENCH_PAIRS") ? qEnvironmentVariableIntValue("BENCH_PAIRS") : 5;
  std::vector<double> dumpRatio, loadRatio, importRatio, oursPeakMb;
  for (int round = 0; round <= pairs; ++round) {
    std::printf("%s %d\n", round == 0 ? "warm-up" : "round", round);
    const TBenchRun dumpStock = SpawnBench(stockTool("mariadb-dump", {"--routines", "--triggers", "--hex-blob",
                                                           "--single-transaction", kDatabase, "tb"}),
                                {}, d + "/stock.sql");
    const TBenchRun dumpOurs = SpawnBench({self, "--child", "dump", env, d});
    report("dump", dumpOurs, dumpStock, 1.3);

    freshDatabase(s, "bench_load_a");
    freshDatabase(s, "bench_load_b");
    const TBenchRun loadStock = SpawnBench(stockTool("mariadb", {"bench_load_b"}), d + "/stock.sql");
    const TBenchRun loadOurs = SpawnBench({self, "--child", "load", env, d});
    report("load", loadOurs, loadStock, 1.1);

    freshDatabase(s, "bench_imp_a", kImportTable);
    freshDatabase(s, "bench_imp_b", kImportTable);
    const TBenchRun impStock = SpawnBench(stockTool("mariadb", {"--local-infile=1", "bench_imp_b", "-e",
                                                     "load data local infile '" + d + "/rows.txt' into table imp"}));
    const TBenchRun impOurs = SpawnBench({self, "--child", "import", env, d});
    report("import", impOurs, impStock, 2.0);
    if (round == 0) continue;
    dumpRatio.push_back(dumpOurs.seconds / dumpStock.seconds);
    loadRatio.push_back(loadOurs.seconds / loadStock.seconds);
    importRatio.push_back(impOurs.seconds / impStock.seconds);
    for (const TBenchRun* r : {&dumpOurs, &loadOurs, &impOurs}) oursPeakMb.push_back(r->maxRssKb / 1024.0);
  }
  std::printf("dump time ratio:   %s (target <= 1.30)\n", BenchSummary(dumpRatio).c_str());
  std::printf("load time ratio:   %s (target <= 1.10)\n", BenchSummary(loadRatio).c_str());
  std::printf("import time ratio: %s (target <= 2.00)\n", BenchSummary(importRatio).c_str());
  std::printf("Trellisa's peak memory: %s MB (target <= 100)\n", BenchSummary(oursPeakMb).c_str());
  std::printf("rows: %d\n", rows);
  return 0;
}
