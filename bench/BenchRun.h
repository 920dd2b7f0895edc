#pragma once
// Shared by the benchmarks: running one side in a process of its own (wall time and the
// child's peak resident memory from wait4), and the summary of paired runs (median of the
// pair ratios with min and max).
#include <QElapsedTimer>
#include <QString>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

struct TBenchRun {
  double seconds = 0;
  long maxRssKb = 0;
  int status = 0;
};

// Runs argv (its standard output to /dev/null) and waits for it.
inline TBenchRun SpawnBench(const std::vector<QByteArray>& args) {
  std::vector<char*> argv;
  for (const QByteArray& a : args) argv.push_back(const_cast<char*>(a.constData()));
  argv.push_back(nullptr);
  QElapsedTimer t;
  t.start();
  const pid_t pid = fork();
  if (pid == 0) {
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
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

// "median 0.70 (min 0.63, max 1.01)"
inline std::string BenchSummary(std::vector<double> v) {
  if (v.empty()) return "no pairs";
  std::sort(v.begin(), v.end());
  return QString::asprintf("median %.2f (min %.2f, max %.2f)", v[v.size() / 2], v.front(), v.back()).toStdString();
}
