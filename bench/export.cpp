// Exporting a big table: the data window's read of bench_data.t (1,000,000 rows, see
// BenchTable.h) and its export to a file, against
// `mariadb --quick --batch -e "select * from t" > file` (time) and the same without --quick,
// holding every row as the grid does (peak memory).
//
//   bench_export <server.env> [rows] [formats]
//
// For each format (default "excel,text,html,xml") the two sides alternate, each in a process
// of its own, a warm-up pair and five measured pairs (BENCH_PAIRS sets another number): the
// program opens the table (row by row, as the data window does), builds the grid model and
// writes the file through the export with its progress; the client writes its tab-separated
// output. Printed per format: the median, min and max of the pair ratios of wall time, each
// side's median time and peak memory, and the program's peak memory against the client
// holding the rows.
// Targets: Excel at most 2 times the client's time and 1.5 times its peak memory; Text, HTML
// and XML at most 1.5 times its time.
#include "BenchRun.h"
#include "BenchTable.h"

#include "grid/TableDataModel.h"
#include "grid/TableExport.h"
#include "windows/data/AdminViews.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

bool formatOf(const QByteArray& name, TExportFormat* f) {
  if (name == "excel") *f = TExportFormat::Excel;
  else if (name == "text") *f = TExportFormat::Text;
  else if (name == "html") *f = TExportFormat::Html;
  else if (name == "xml") *f = TExportFormat::Xml;
  else return false;
  return true;
}

int exportLikeTheWindow(const TBenchServer& s, TExportFormat format, const QString& path) {
  TMyConnection c;
  ConnectBenchServer(c, s, kBenchTableDatabase);
  TMyQuery q(&c);
  q.setFetchProgress([](int) { return true; });
  q.Open(TableSelectSql(kBenchTableDatabase, "t"));
  TTableDataModel model;
  model.setQuery(&q);
  int polls = 0;
  QString error;
  const bool ok = ExportToFile(format, path, TModelExportSource(model), QStringLiteral("t"), &error, [&](int) {
    ++polls;
    return true;
  });
  if (!ok) std::fprintf(stderr, "export failed: %s\n", qPrintable(error));
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 5 && QByteArray(argv[1]) == "--child") {
    TExportFormat f;
    if (!formatOf(argv[3], &f)) return 2;
    return exportLikeTheWindow(ReadBenchServer(QString::fromLocal8Bit(argv[2])), f, QString::fromLocal8Bit(argv[4]));
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [rows] [excel,text,html,xml]\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
  const QList<QByteArray> formats = QByteArray(argc >= 4 ? argv[3] : "excel,text,html,xml").split(',');
  const TBenchServer s = ReadBenchServer(envPath);
  EnsureBenchTable(s, rows);

  QTemporaryDir work;
  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const QByteArray env = QFile::encodeName(envPath);
  const QByteArray clientOut = QFile::encodeName(work.filePath(QStringLiteral("client.txt")));
  // The time anchor streams the rows (--quick); the memory anchor holds them all, as the grid
  // does (--batch alone).
  std::vector<QByteArray> holding = BenchClientArgs(s, kBenchTableDatabase);
  holding.insert(holding.end(), {"-e", "select * from t"});
  std::vector<QByteArray> streaming = holding;
  streaming.insert(streaming.begin() + 2, "--quick");  // after --no-defaults, which comes first
  const TBenchSide anchor{QStringLiteral("mariadb --quick --batch > file"),
                          [&] { return SpawnBench(streaming, {}, clientOut); }};
  std::vector<double> holdingKb;
  for (int i = 0; i < 3; ++i) holdingKb.push_back(double(SpawnBench(holding, {}, clientOut).maxRssKb));
  const double memoryAnchorKb = BenchMedian(holdingKb);
  const int pairs = qEnvironmentVariableIsEmpty("BENCH_PAIRS") ? 5 : std::max(1, qEnvironmentVariableIntValue("BENCH_PAIRS"));
  std::printf("%d rows, load average %s\n", rows, qPrintable(BenchLoad()));
  for (const QByteArray& name : formats) {
    TExportFormat f;
    if (!formatOf(name, &f)) {
      std::fprintf(stderr, "unknown format %s\n", name.constData());
      return 2;
    }
    const QByteArray out = QFile::encodeName(work.filePath(QStringLiteral("export.") + QString::fromLatin1(name)));
    const TBenchSide program{QStringLiteral("open + export %1").arg(QString::fromLatin1(name)),
                             [&, name, out] { return SpawnBench({self, "--child", env, name, out}); }};
    const TBenchPairs p = RunBenchPairs(program, anchor, pairs);
    if (p.failed) return 1;
    std::printf("file sizes: %s %lld bytes, client %lld bytes\n", name.constData(),
                static_cast<long long>(QFile(QString::fromLocal8Bit(out)).size()),
                static_cast<long long>(QFile(QString::fromLocal8Bit(clientOut)).size()));
    PrintBenchPairs(p, program.name, anchor.name, f == TExportFormat::Excel ? 2.0 : 1.5);
    std::printf("peak memory against mariadb --batch holding the rows (%.1f MB): %.2f%s\n", memoryAnchorKb / 1024,
                BenchMedian(p.aKb) / memoryAnchorKb, f == TExportFormat::Excel ? " (target <= 1.50)" : "");
  }
  return 0;
}
