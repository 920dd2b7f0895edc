// A filter change on a big table: the grid model of the data window over 1,000,000 rows of
// bench_data.t (see BenchTable.h), read once; then each filter is set on the model (every row
// tested, the model reset) and timed, a warm-up and seven runs each; the median, min and max
// are printed. Target: at most 100 ms for an equals or contains condition on a text column.
//
//   bench_filter <server.env> [rows]
#include "BenchRun.h"
#include "BenchTable.h"

#include "grid/RowFilter.h"
#include "grid/TableDataModel.h"
#include "windows/data/AdminViews.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

TFilterCondition condition(const QString& column, TFilterOp op, const QString& value) {
  TFilterCondition c;
  c.column = column;
  c.op = op;
  c.value = value;
  return c;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [rows]\n", argv[0]);
    return 2;
  }
  const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
  const TBenchServer s = ReadBenchServer(QString::fromLocal8Bit(argv[1]));
  EnsureBenchTable(s, rows);
  TMyConnection c;
  ConnectBenchServer(c, s, kBenchTableDatabase);
  TMyQuery q(&c);
  q.Open(TableSelectSql(kBenchTableDatabase, "t"));
  TTableDataModel model;
  model.setQuery(&q);
  std::printf("%d rows read, load average %s\n", model.rowCount(), qPrintable(BenchLoad()));

  struct Case {
    const char* what;
    TFilterCondition condition;
    bool target;
  } cases[] = {
      {"name equals (text column)", condition("name", TFilterOp::Equals, "customer 500000"), true},
      {"email contains (text column)", condition("email", TFilterOp::Contains, "R77@EXAMPLE"), true},
      {"name equals a number (text column)", condition("name", TFilterOp::Equals, "12"), false},
      {"id equals (int column)", condition("id", TFilterOp::Equals, "500000"), false},
      {"amount greater (decimal column)", condition("amount", TFilterOp::Greater, "10000"), false},
      {"created begins with (datetime column)", condition("created", TFilterOp::BeginsWith, "2024-03"), false},
      {"note contains (text column, long texts)", condition("note", TFilterOp::Contains, "row 99"), false},
  };
  for (const Case& k : cases) {
    std::vector<double> ms;
    int passing = 0;
    for (int i = 0; i <= 7; ++i) {
      TRowFilter f;
      f.setCondition(k.condition);
      QElapsedTimer t;
      t.start();
      model.setFilter(f);
      const double elapsed = t.nsecsElapsed() / 1e6;
      passing = model.rowCount();
      model.setFilter(TRowFilter());
      if (i > 0) ms.push_back(elapsed);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-42s %7d rows pass: median %.1f ms (min %.1f, max %.1f)%s\n", k.what, passing, BenchMedian(ms),
                ms.front(), ms.back(), k.target ? "  target <= 100 ms" : "");
  }
  std::printf("load average now: %s\n", qPrintable(BenchLoad()));
  return 0;
}
