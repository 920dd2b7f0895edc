// Sorting fetched rows in the grid: a million rows read once, then each column kind sorted
// both ways by the grid model (an index of row numbers is put in order; the rows stay).
//
//   bench_grid_sort <server.env> [rows]
//
// server.env is the file scripts/testdb.sh writes. The rows come from the server's sequence
// engine (nothing is stored): an integer, a decimal, a text, a date-time and a TIME column
// with repeats and NULLs. Printed: the time of each sort (best of three). The goal is well
// under a second per sort for a million rows.
#include "BenchServer.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "grid/TableDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_grid_sort <server.env> [rows]\n");
    return 2;
  }
  const int rows = argc > 2 ? std::atoi(argv[2]) : 1000000;
  const TBenchServer s = ReadBenchServer(QString::fromLocal8Bit(argv[1]));
  try {
    TMyConnection c;
    ConnectBenchServer(c, s, QStringLiteral("mysql"));  // the sequence tables need a database
    TMyQuery q(&c);
    QElapsedTimer t;
    t.start();
    q.Open(QStringLiteral(
               "select seq as id, if(seq % 17 = 0, null, (seq * 7919) % 100003) as n,"
               " cast(((seq * 31) % 99991) / 100 as decimal(10,2)) as d,"
               " concat(char(65 + (seq * 13) % 26), 'name ', (seq * 104729) % 50000) as t,"
               " timestamp'2020-01-01 00:00:00' + interval ((seq * 6007) % 5000000) second as dt,"
               " sec_to_time(cast((seq * 3571) % 720000 as signed) - 360000) as tm"
               " from seq_1_to_%1")
               .arg(rows));
    std::printf("read %d rows in %lld ms\n", q.rowCount(), qint64(t.elapsed()));
    TTableDataModel model;
    model.setQuery(&q);
    for (const char* column : {"id", "n", "d", "t", "dt", "tm"})
      for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder}) {
        qint64 best = -1;
        for (int round = 0; round < 3; ++round) {
          model.setSort(-1);
          t.restart();
          model.setSort(model.columnOf(column), order);
          const qint64 ms = t.elapsed();
          best = best < 0 ? ms : std::min(best, ms);
        }
        std::printf("sort %-3s %-4s %6lld ms\n", column, order == Qt::AscendingOrder ? "asc" : "desc", best);
      }
  } catch (const EMyError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.message()));
    return 1;
  }
  return 0;
}
