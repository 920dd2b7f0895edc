// A report of 100,000 rows: Execute (the query, the template, the preview up to its first page
// painted) against the command-line client reading the same rows; then, in one preview, the
// jumps to the last page and back, and a PDF of every page.
//
//   bench_report_preview <server.env> [rows] [pairs]
//
// The table bench_data.report_rows has table_open's columns (an int key, two varchars, a
// decimal, a datetime and a text column); it is made on first use. The template has every
// column in its data band ("Add all fields"). Execute and `mariadb --batch -e "select ..."
// > /dev/null` run alternately, each in a process of its own (default 5 pairs); the median of
// the pairs' time ratios is printed with their least and most, and the peak memory of each side
// (the child's max RSS). Offscreen unless a display is set.
#include "BenchRun.h"
#include "BenchServer.h"
#include "BenchTable.h"

#include "app/Prompt.h"
#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "windows/reports/ReportData.h"
#include "windows/reports/ReportDesign.h"
#include "windows/reports/ReportPdf.h"
#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ReportTemplate.h"
#include "windows/reports/ui/ReportPageView.h"
#include "windows/reports/ui/frmReportPreview.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>


#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kDatabase = kBenchTableDatabase;
const char* const kSelect = "select * from report_rows";

long rssKb() {
  QFile f("/proc/self/statm");
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> parts = f.readAll().split(' ');
  return parts.size() > 1 ? parts[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

qint64 questions(const TBenchServer& s) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  TMyQuery q(&c);
  q.Open("show global status like 'Questions'");
  return q.cellText(0, 1).toLongLong();
}

// Waits until the view has painted once more than `before` (at most 5 s).
bool waitForPaint(const Reports::TReportPageView& view, int before) {
  QElapsedTimer t;
  t.start();
  while (view.paintCount() <= before && t.elapsed() < 5000) QApplication::processEvents();
  return view.paintCount() > before;
}

// What Execute report does, up to the first page on screen. With `more`, goes on with the page
// changes and the PDF and prints their times.
int execute(const TBenchServer& s, const QString& templateFile, bool more, const QString& sql) {
  QElapsedTimer t;
  t.start();
  const long rssStart = rssKb();
  TMyConnection c;
  ConnectBenchServer(c, s, kDatabase);
  TMyQuery q(&c);
  q.Open(sql);
  const long rssRows = rssKb();
  const TQueryReportData data(q);
  Reports::TReportTemplate tpl;
  QString reason;
  if (!Reports::TReportTemplate::load(templateFile, tpl, &reason)) {
    std::fprintf(stderr, "template: %s\n", qPrintable(reason));
    return 1;
  }
  const Reports::TReportRenderer renderer(tpl, data, "report_rows");
  Reports::TfrmReportPreview preview(renderer, "report_rows", prompter());
  preview.setZoomText("100 %");
  preview.show();
  if (!waitForPaint(*preview.pageView(), 0)) return 1;
  const double first = t.nsecsElapsed() / 1e9;
  std::fprintf(stderr, "first page of %d painted after %.3f s (%d rows); memory %ld kB at start, %ld kB with "
               "the rows, %ld kB with the page\n",
               renderer.pageCount(), first, data.rowCount(), rssStart, rssRows, rssKb());
  if (!more) return 0;

  const qint64 questionsBefore = questions(s);
  const long rssBefore = rssKb();
  auto change = [&](int page) {
    QElapsedTimer pt;
    pt.start();
    const int before = preview.pageView()->paintCount();
    preview.showPage(page);
    waitForPaint(*preview.pageView(), before);
    return pt.nsecsElapsed() / 1e6;
  };
  std::vector<double> times;
  for (int round = 0; round < 5; ++round) {
    times.push_back(change(renderer.pageCount() - 1));
    times.push_back(change(0));
    times.push_back(change(1));
  }
  const long rssAfter = rssKb();
  const qint64 questionsAfter = questions(s);
  std::sort(times.begin(), times.end());
  std::printf("page changes (last, first, next; 5 rounds): median %.1f ms, max %.1f ms (target <= 50 ms)\n",
              times[times.size() / 2], times.back());
  std::printf("memory during page changes: %ld kB -> %ld kB; statements sent meanwhile: %lld (the two status "
              "reads themselves: 2)\n",
              rssBefore, rssAfter, static_cast<long long>(questionsAfter - questionsBefore));

  QTemporaryDir dir;
  QElapsedTimer pt;
  pt.start();
  QString error;
  if (!Reports::WriteReportPdf(renderer, dir.filePath("report_rows.pdf"), "report_rows", &error)) {
    std::fprintf(stderr, "PDF: %s\n", qPrintable(error));
    return 1;
  }
  const double secs = pt.nsecsElapsed() / 1e9;
  std::printf("PDF of all %d pages: %.2f s, %.0f pages/s, %.1f MB\n", renderer.pageCount(), secs,
              renderer.pageCount() / secs, QFileInfo(dir.filePath("report_rows.pdf")).size() / 1048576.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc >= 4 && (QByteArray(argv[1]) == "--child" || QByteArray(argv[1]) == "--pages"))
    return execute(ReadBenchServer(QString::fromLocal8Bit(argv[2])), QString::fromLocal8Bit(argv[3]),
                   QByteArray(argv[1]) == "--pages", argc >= 5 ? QString::fromUtf8(argv[4]) : QString(kSelect));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [rows] [pairs]\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const int rows = argc >= 3 ? std::atoi(argv[2]) : 100000;
  const int pairs = argc >= 4 ? std::max(1, std::atoi(argv[3])) : 5;
  const TBenchServer s = ReadBenchServer(envPath);
  QStringList columns;
  try {
    EnsureBenchTable(s, rows, QStringLiteral("report_rows"));
    TMyConnection c;
    ConnectBenchServer(c, s, kDatabase);
    TMyQuery q(&c);
    q.Open(QStringLiteral("%1 limit 0").arg(kSelect));
    for (int i = 0; i < q.FieldCount(); ++i) columns << q.FieldName(i);
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare the table: %s\n", e.what());
    return 1;
  }
  QTemporaryDir dir;
  const QString templateFile = dir.filePath("bench.reports.report_rows.fr3");
  Reports::TReportTemplate tpl = Reports::TReportTemplate::blank();
  Reports::AddAllFields(tpl, columns);
  if (!tpl.save(templateFile, nullptr)) return 1;

  const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
  const std::vector<QByteArray> ours = {self, "--child", QFile::encodeName(envPath), QFile::encodeName(templateFile)};
  const std::vector<QByteArray> client = {"mariadb", "--no-defaults", "--batch",
                                          "-h" + s.host.toUtf8(), "-P" + QByteArray::number(s.port),
                                          "-u" + s.user.toUtf8(), "-p" + s.password.toUtf8(),
                                          kDatabase, "-e", kSelect};
  std::vector<double> ratios;
  std::vector<double> memRatios;
  long oursRss = 0, clientRss = 0;
  for (int i = 0; i < pairs; ++i) {
    const TBenchRun a = SpawnBench(ours);
    const TBenchRun b = SpawnBench(client);
    if (a.status != 0 || b.status != 0) {
      std::fprintf(stderr, "a run failed (execute status %d, client status %d)\n", a.status, b.status);
      return 1;
    }
    ratios.push_back(a.seconds / b.seconds);
    memRatios.push_back(double(a.maxRssKb) / double(b.maxRssKb));
    oursRss = std::max(oursRss, a.maxRssKb);
    clientRss = std::max(clientRss, b.maxRssKb);
    std::printf("pair %d: execute to first page %.3f s %ld kB, client %.3f s %ld kB\n", i + 1, a.seconds, a.maxRssKb,
                b.seconds, b.maxRssKb);
  }
  std::printf("rows: %d, columns: %lld, pairs: %d\n", rows, static_cast<long long>(columns.size()), pairs);
  std::printf("time ratio execute/client: median %.2f, min %.2f, max %.2f (target <= 1.5)\n", BenchMedian(ratios),
              *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
  std::printf("peak memory ratio: median %.2f, min %.2f, max %.2f (target <= 1.5); most %.1f MB vs %.1f MB\n",
              BenchMedian(memRatios), *std::min_element(memRatios.begin(), memRatios.end()),
              *std::max_element(memRatios.begin(), memRatios.end()), oursRss / 1024.0, clientRss / 1024.0);
  // What each side needs without rows (the program and its window; the client alone): the rows'
  // own share of the memory is what lies above that.
  const QByteArray none = QByteArray(kSelect) + " limit 0";
  std::vector<QByteArray> oursEmpty = ours, clientEmpty = client;
  oursEmpty.push_back(none);
  clientEmpty.back() = none;
  const TBenchRun ae = SpawnBench(oursEmpty), be = SpawnBench(clientEmpty);
  std::printf("without rows: execute %.1f MB, client %.1f MB; the rows' share: %.1f MB vs %.1f MB (ratio %.2f)\n",
              ae.maxRssKb / 1024.0, be.maxRssKb / 1024.0, (oursRss - ae.maxRssKb) / 1024.0,
              (clientRss - be.maxRssKb) / 1024.0, double(oursRss - ae.maxRssKb) / double(clientRss - be.maxRssKb));
  std::fflush(stdout);
  // Page changes and the PDF, in a process of their own.
  const std::vector<QByteArray> pages = {self, "--pages", QFile::encodeName(envPath), QFile::encodeName(templateFile)};
  std::vector<char*> pv;
  for (const QByteArray& a : pages) pv.push_back(const_cast<char*>(a.constData()));
  pv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(pv[0], pv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status == 0 ? 0 : 1;
}
