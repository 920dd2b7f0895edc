#pragma once
// Shared by the benchmarks: running each side in a process of its own (wall time and peak
// resident memory from wait4), alternating the sides pair after pair, and printing the
// median, min and max of the pair ratios with each side's median time and peak memory.
#include "BenchServer.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTemporaryFile>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

struct TBenchRun {
  double seconds = 0;
  long maxRssKb = 0;
  int status = 0;
};

// Runs args (argv[0] looked up in PATH) with stdin from stdinPath (none: /dev/null) and stdout
// into stdoutPath (none: /dev/null).
inline TBenchRun SpawnBench(const std::vector<QByteArray>& args, const QByteArray& stdinPath = {},
                            const QByteArray& stdoutPath = {}) {
  std::vector<char*> argv;
  for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  QElapsedTimer t;
  t.start();
  const pid_t pid = fork();
  if (pid == 0) {
    const int in = open(stdinPath.isEmpty() ? "/dev/null" : stdinPath.constData(), O_RDONLY);
    const int out = stdoutPath.isEmpty() ? open("/dev/null", O_WRONLY)
                                         : open(stdoutPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  TBenchRun r;
  struct rusage ru {};
  wait4(pid, &r.status, 0, &ru);
  r.seconds = t.nsecsElapsed() / 1e9;
  r.maxRssKb = ru.ru_maxrss;
  return r;
}

inline double BenchMedian(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline QString BenchLoad() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readAll()).section(u' ', 0, 2);
}

// One side of a comparison: its name and how one run of it goes (a process of its own).
struct TBenchSide {
  QString name;
  std::function<TBenchRun()> run;
};

struct TBenchPairs {
  std::vector<double> timeRatio, memRatio, aSeconds, bSeconds, aKb, bKb;
  bool failed = false;
};

// Runs a and b alternately (a b a b ...): a warm-up pair, then `pairs` measured pairs, each
// printed as it ends. `a` is the program, `b` the anchor.
inline TBenchPairs RunBenchPairs(const TBenchSide& a, const TBenchSide& b, int pairs) {
  TBenchPairs out;
  for (int i = 0; i <= pairs; ++i) {
    const TBenchRun ra = a.run(), rb = b.run();
    if (ra.status != 0 || rb.status != 0) {
      std::fprintf(stderr, "a run failed (%s: %d, %s: %d)\n", qPrintable(a.name), ra.status, qPrintable(b.name),
                   rb.status);
      out.failed = true;
      return out;
    }
    std::printf("%s %d: %s %.3f s %ld kB, %s %.3f s %ld kB (load %s)\n", i == 0 ? "warm-up" : "pair", i,
                qPrintable(a.name), ra.seconds, ra.maxRssKb, qPrintable(b.name), rb.seconds, rb.maxRssKb,
                qPrintable(BenchLoad()));
    std::fflush(stdout);
    if (i == 0) continue;
    out.timeRatio.push_back(ra.seconds / rb.seconds);
    out.memRatio.push_back(double(ra.maxRssKb) / double(rb.maxRssKb));
    out.aSeconds.push_back(ra.seconds);
    out.bSeconds.push_back(rb.seconds);
    out.aKb.push_back(ra.maxRssKb);
    out.bKb.push_back(rb.maxRssKb);
  }
  return out;
}

inline QString BenchSpread(const std::vector<double>& v) {
  std::vector<double> s = v;
  std::sort(s.begin(), s.end());
  return s.empty() ? QStringLiteral("-")
                   : QString::asprintf("median %.2f (min %.2f, max %.2f)", BenchMedian(s), s.front(), s.back());
}

// The summary of RunBenchPairs: each side's median time and peak memory, the ratios.
inline void PrintBenchPairs(const TBenchPairs& p, const QString& a, const QString& b, double timeTarget,
                            double memTarget = 0) {
  std::printf("%s: median %.3f s, peak %.1f MB\n", qPrintable(a), BenchMedian(p.aSeconds), BenchMedian(p.aKb) / 1024);
  std::printf("%s: median %.3f s, peak %.1f MB\n", qPrintable(b), BenchMedian(p.bSeconds), BenchMedian(p.bKb) / 1024);
  std::printf("time ratio: %s (target <= %.2f)\n", qPrintable(BenchSpread(p.timeRatio)), timeTarget);
  if (memTarget > 0)
    std::printf("memory ratio: %s (target <= %.2f)\n", qPrintable(BenchSpread(p.memRatio)), memTarget);
  else
    std::printf("memory ratio: %s\n", qPrintable(BenchSpread(p.memRatio)));
  std::printf("load average now: %s\n", qPrintable(BenchLoad()));
}

// "median 0.70 (min 0.63, max 1.01)"
inline std::string BenchSummary(std::vector<double> v) {
  if (v.empty()) return "no pairs";
  std::sort(v.begin(), v.end());
  return QString::asprintf("median %.2f (min %.2f, max %.2f)", v[v.size() / 2], v.front(), v.back()).toStdString();
}

// Runs an SQL script through the client in one process (a fixture of thousands of
// statements goes much faster this way than statement by statement); false when it failed.
inline bool RunBenchScript(const TBenchServer& s, const QByteArray& sql) {
  QTemporaryFile f;
  if (!f.open() || f.write(sql) != sql.size() || !f.flush()) return false;
  const TBenchRun r = SpawnBench(BenchClientArgs(s), QFile::encodeName(f.fileName()));
  return WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0;
}
