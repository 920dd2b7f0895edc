// The structure of a wide table: 1,000 columns and 60 keys read and made into the structure
// window's grid model, up to the cells a first paint asks for, against the command-line client
// reading the same (show columns and show index).
//
//   bench_structure_open <server.env>
//
// The table bench_struct.t is created on first use. Five rounds after a warm-up, each side in a
// process of its own, alternating; printed: the median, min and max of the rounds' time ratios
// and each side's mean time. Target: at most twice the client's time.
#include "BenchRun.h"
#include "BenchServer.h"

#include "db/MyQuery.h"
#include "windows/structure/StructureModel.h"
#include "windows/structure/TableStructure.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

const char* const kDatabase = "bench_struct";
constexpr int kColumns = 1000;
constexpr int kKeys = 60;

void ensureTable(const TBenchServer& s) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  c.ExecSQL(QStringLiteral("create database if not exists ") + kDatabase);
  c.setDatabase(kDatabase);
  TMyQuery q(&c);
  q.Open(QStringLiteral("select count(*) from information_schema.columns where table_schema = '%1' and table_name = 't'")
             .arg(kDatabase));
  if (q.cellText(0, 0).toInt() == kColumns) return;
  std::fprintf(stderr, "creating %s.t with %d columns and %d keys...\n", kDatabase, kColumns, kKeys);
  c.ExecSQL("drop table if exists t");
  QStringList parts{"id int not null primary key"};
  for (int i = 1; i < kColumns; ++i)
    parts << QStringLiteral("c%1 %2").arg(i).arg(i % 3 == 0 ? "varchar(10) character set latin1 default 'x'" : "int");
  // Plain single-column keys, multi-column ("complex") keys and unique keys.
  for (int k = 1; k < kKeys; ++k) {
    if (k % 3 == 0) parts << QStringLiteral("unique key u%1 (c%2)").arg(k).arg(k * 7);
    else if (k % 3 == 1) parts << QStringLiteral("key m%1 (c%2, c%3)").arg(k).arg(k * 5).arg(k * 5 + 1);
    else parts << QStringLiteral("key k%1 (c%2)").arg(k).arg(k * 11);
  }
  c.ExecSQL("create table t (" + parts.join(", ") + ") engine=InnoDB row_format=dynamic");
}

int openLikeTheWindow(const TBenchServer& s) {
  TMyConnection c;
  ConnectBenchServer(c, s, kDatabase);
  TStructureModel model;
  model.setStructure(ReadTableStructure(&c, kDatabase, "t"));
  // What the first paint asks for: every caption and the cells of the visible rows.
  qsizetype chars = 0;
  for (int col = 0; col < model.columnCount(); ++col)
    chars += model.headerData(col, Qt::Horizontal).toString().size();
  for (int r = 0; r < std::min(40, model.rowCount()); ++r)
    for (int col = 0; col < model.columnCount(); ++col)
      chars += model.data(model.index(r, col), Qt::DisplayRole).toString().size();
  std::fprintf(stderr, "%d rows, %d columns, %lld chars\n", model.rowCount(), model.columnCount(),
               static_cast<long long>(chars));
  return model.rowCount() == kColumns ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 3 && QByteArray(argv[1]) == "--child")
    return openLikeTheWindow(ReadBenchServer(QString::fromLocal8Bit(argv[2])));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env>\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const TBenchServer s = ReadBenchServer(envPath);
  try {
    ensureTable(s);
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare the table: %s\n", e.what());
    return 1;
  }
  const std::vector<QByteArray> ours = {QFile::encodeName(QCoreApplication::applicationFilePath()), "--child",
                                        QFile::encodeName(envPath)};
  const std::vector<QByteArray> client = {"mariadb", "--no-defaults", "--batch",
                                          "-h" + s.host.toUtf8(), "-P" + QByteArray::number(s.port),
                                          "-u" + s.user.toUtf8(), "-p" + s.password.toUtf8(),
                                          kDatabase, "-e", "show columns from t; show index from t"};
  constexpr int kPairs = 5;
  std::vector<double> ratios;
  double oursMean = 0, clientMean = 0;
  for (int i = 0; i <= kPairs; ++i) {
    const TBenchRun m = SpawnBench(client), w = SpawnBench(ours);
    if (m.status != 0 || w.status != 0) {
      std::fprintf(stderr, "a run failed (window %d, client %d)\n", w.status, m.status);
      return 1;
    }
    std::printf("%s %d: window %.3f s, client %.3f s\n", i == 0 ? "warm-up" : "pair", i, w.seconds, m.seconds);
    if (i == 0) continue;
    ratios.push_back(w.seconds / m.seconds);
    oursMean += w.seconds / kPairs;
    clientMean += m.seconds / kPairs;
  }
  std::printf("structure window: mean %.3f s; mariadb --batch: mean %.3f s\n", oursMean, clientMean);
  std::printf("time ratio: %s (target <= 2.00)\n", BenchSummary(ratios).c_str());
  return 0;
}
