// Opening a big table: the data window's code path (the query and the grid model, up to a
// model ready to paint) against the command-line client reading the same rows.
//
//   bench_table_open <server.env> [rows]
//
// server.env is the file scripts/testdb.sh writes (TRELLISA_TEST_HOST, _PORT, _USER,
// _PASSWORD). The table bench_data.t (an int key, two varchars, a decimal, a datetime and a
// text column) is created with the given number of rows (default 1,000,000) when it is
// missing or has another row count. Each side runs in a process of its own, alternating, five
// rounds after a warm-up: the data window's read (row by row), the same query read in one go,
// and `mariadb --quick --batch`. Printed: the median, min and max of the rounds' ratios of wall
// time and peak resident memory (the child's max RSS from wait4).
#include "BenchRun.h"
#include "BenchServer.h"
#include "BenchTable.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "windows/data/AdminViews.h"
#include "grid/GridFit.h"
#include "grid/TableDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>


#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kDatabase = kBenchTableDatabase;

// The child that opens the table as the data window does.
// byRows: as the data window reads (row by row, reporting the count, able to stop); otherwise
// the whole result in one go (every other query of the program).
int openLikeTheWindow(const TBenchServer& s, bool byRows) {
  QElapsedTimer t;
  t.start();
  TMyConnection c;
  ConnectBenchServer(c, s, kDatabase);
  TMyQuery q(&c);
  int reports = 0;
  if (byRows) q.setFetchProgress([&](int) { return ++reports >= 0; });
  q.Open(TableSelectSql(kDatabase, "t"));
  TTableDataModel model;
  model.setQuery(&q);
  const QList<int> widths = BestFitWidths(model.captions());
  // What the first paint asks for: the captions and the cells of the visible rows.
  qsizetype chars = 0;
  for (int r = 0; r < std::min(40, model.rowCount()); ++r)
    for (int col = 0; col < model.columnCount(); ++col)
      chars += model.data(model.index(r, col), Qt::DisplayRole).toString().size();
  std::fprintf(stderr, "opened %d rows, %d columns in %lld ms (%lld chars painted, width %d)\n", model.rowCount(),
               model.columnCount(), static_cast<long long>(t.elapsed()), static_cast<long long>(chars),
               int(widths.size()));
  return model.rowCount() > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 4 && QByteArray(argv[1]) == "--child")
    return openLikeTheWindow(ReadBenchServer(QString::fromLocal8Bit(argv[2])), QByteArray(argv[3]) == "rows");
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [rows]\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
  const TBenchServer s = ReadBenchServer(envPath);
  try {
    EnsureBenchTable(s, rows);
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare the table: %s\n", e.what());
    return 1;
  }

  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const std::vector<QByteArray> byRows = {self, "--child", QFile::encodeName(envPath), "rows"};
  const std::vector<QByteArray> stored = {self, "--child", QFile::encodeName(envPath), "store"};
  const std::vector<QByteArray> client = {"mariadb", "--no-defaults", "--quick", "--batch",
                                          "-h" + s.host.toUtf8(), "-P" + QByteArray::number(s.port),
                                          "-u" + s.user.toUtf8(), "-p" + s.password.toUtf8(),
                                          kDatabase, "-e", "select * from t"};
  // The streaming client holds one row at a time; a grid holds them all: memory is compared
  // with the client holding the whole result too (without --quick).
  std::vector<QByteArray> holding = client;
  holding.erase(holding.begin() + 2);
  constexpr int kPairs = 5;
  std::vector<double> timeRatio, memRatio, rowsVsStore, memRowsVsStore;
  double clientSeconds = 0, clientMb = 0, windowSeconds = 0, windowMb = 0;
  for (int i = 0; i <= kPairs; ++i) {  // round 0 warms the server's caches up
    const TBenchRun m = SpawnBench(client), w = SpawnBench(byRows), st = SpawnBench(stored), h = SpawnBench(holding);
    if (m.status != 0 || w.status != 0 || st.status != 0 || h.status != 0) {
      std::fprintf(stderr, "a run failed (window %d, stored %d, client %d)\n", w.status, st.status, m.status);
      return 1;
    }
    std::printf("%s %d: window %.3f s %ld kB, one go %.3f s %ld kB, client --quick %.3f s %ld kB, client holding %ld kB\n",
                i == 0 ? "warm-up" : "pair", i, w.seconds, w.maxRssKb, st.seconds, st.maxRssKb, m.seconds, m.maxRssKb,
                h.maxRssKb);
    if (i == 0) continue;
    timeRatio.push_back(w.seconds / m.seconds);
    memRatio.push_back(double(w.maxRssKb) / double(h.maxRssKb));
    rowsVsStore.push_back(w.seconds / st.seconds);
    memRowsVsStore.push_back(double(w.maxRssKb) / double(st.maxRssKb));
    clientSeconds += m.seconds / kPairs;
    clientMb += m.maxRssKb / 1024.0 / kPairs;
    windowSeconds += w.seconds / kPairs;
    windowMb += w.maxRssKb / 1024.0 / kPairs;
  }
  std::printf("rows: %d, %d pairs after a warm-up\n", rows, kPairs);
  std::printf("data window (rows read one by one, Stop possible): mean %.3f s, peak %.1f MB\n", windowSeconds, windowMb);
  std::printf("mariadb --quick --batch: mean %.3f s, peak %.1f MB\n", clientSeconds, clientMb);
  std::printf("time ratio window/client: %s (target <= 1.20)\n", BenchSummary(timeRatio).c_str());
  std::printf("memory ratio window/client holding the rows (mariadb --batch): %s (target <= 1.50)\n",
              BenchSummary(memRatio).c_str());
  std::printf("one by one vs one go (the cost of the Stop button): time %s, memory %s\n",
              BenchSummary(rowsVsStore).c_str(), BenchSummary(memRowsVsStore).c_str());
  return 0;
}
