// Opening a big table: the data window's code path (the query and the grid model, up to a
// model ready to paint) against the command-line client reading the same rows.
//
//   bench_table_open <server.env> [rows]
//
// server.env is the file scripts/testdb.sh writes (TRELLISA_TEST_HOST, _PORT, _USER,
// _PASSWORD). The table bench_data.t (an int key, two varchars, a decimal, a datetime and a
// text column) is created with the given number of rows (default 1,000,000) when it is
// missing or has another row count. Each side runs in a process of its own, three times;
// wall time and peak resident memory (the child's max RSS from wait4) of the best run are
// printed with their ratios.
#include "BenchServer.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "windows/data/AdminViews.h"
#include "grid/GridFit.h"
#include "grid/TableDataModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>

#include <sys/resource.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const char* const kDatabase = "bench_data";

void ensureTable(const TBenchServer& s, int rows) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  c.ExecSQL(QStringLiteral("create database if not exists ") + kDatabase);
  c.setDatabase(kDatabase);
  TMyQuery q(&c);
  bool ok = false;
  try {
    q.Open("select count(*) from t");
    ok = q.cellText(0, 0).toInt() == rows;
  } catch (const EMyError&) {
  }
  if (ok) return;
  std::fprintf(stderr, "creating %s.t with %d rows...\n", kDatabase, rows);
  c.ExecSQL("drop table if exists t");
  c.ExecSQL("create table t (id int primary key, name varchar(40) not null, email varchar(100),"
            " amount decimal(12,2), created datetime, note text)");
  c.ExecSQL(QStringLiteral(
                "insert into t select seq, concat('customer ', seq), concat('user', seq, '@example.com'),"
                " (seq % 100000) / 7, '2024-01-01' + interval (seq % 1000000) minute,"
                " concat('Note for row ', seq, ': ', repeat(char(97 + seq % 26), 20 + seq % 30))"
                " from seq_1_to_%1")
                .arg(rows));
}

// The child that opens the table as the data window does.
int openLikeTheWindow(const TBenchServer& s) {
  QElapsedTimer t;
  t.start();
  TMyConnection c;
  ConnectBenchServer(c, s, kDatabase);
  TMyQuery q(&c);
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

struct Run {
  double seconds = 0;
  long maxRssKb = 0;
  int status = 0;
};

Run spawn(const std::vector<QByteArray>& args) {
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
  Run r;
  struct rusage ru {};
  wait4(pid, &r.status, 0, &ru);
  r.seconds = t.nsecsElapsed() / 1e9;
  r.maxRssKb = ru.ru_maxrss;
  return r;
}

Run best(const std::vector<Run>& runs) {
  Run b = runs.front();
  for (const Run& r : runs) {
    b.seconds = std::min(b.seconds, r.seconds);
    b.maxRssKb = std::min(b.maxRssKb, r.maxRssKb);
    b.status |= r.status;
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc >= 3 && QByteArray(argv[1]) == "--child")
    return openLikeTheWindow(ReadBenchServer(QString::fromLocal8Bit(argv[2])));
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <server.env> [rows]\n", argv[0]);
    return 2;
  }
  const QString envPath = QString::fromLocal8Bit(argv[1]);
  const int rows = argc >= 3 ? std::atoi(argv[2]) : 1000000;
  const TBenchServer s = ReadBenchServer(envPath);
  try {
    ensureTable(s, rows);
  } catch (const EMyError& e) {
    std::fprintf(stderr, "cannot prepare the table: %s\n", e.what());
    return 1;
  }

  const std::vector<QByteArray> ours = {QFile::encodeName(QCoreApplication::applicationFilePath()), "--child",
                                        QFile::encodeName(envPath)};
  const std::vector<QByteArray> client = {"mariadb", "--no-defaults", "--batch",
                                          "-h" + s.host.toUtf8(), "-P" + QByteArray::number(s.port),
                                          "-u" + s.user.toUtf8(), "-p" + s.password.toUtf8(),
                                          kDatabase, "-e", "select * from t"};
  std::vector<Run> a, b;
  for (int i = 0; i < 3; ++i) {
    b.push_back(spawn(client));
    a.push_back(spawn(ours));
    std::printf("run %d: window %.3f s %ld kB, client %.3f s %ld kB\n", i + 1, a.back().seconds, a.back().maxRssKb,
                b.back().seconds, b.back().maxRssKb);
  }
  const Run w = best(a), m = best(b);
  if (w.status != 0 || m.status != 0) {
    std::fprintf(stderr, "a run failed (window status %d, client status %d)\n", w.status, m.status);
    return 1;
  }
  std::printf("rows: %d\n", rows);
  std::printf("data window: %.3f s, peak %.1f MB\n", w.seconds, w.maxRssKb / 1024.0);
  std::printf("mariadb --batch: %.3f s, peak %.1f MB\n", m.seconds, m.maxRssKb / 1024.0);
  std::printf("time ratio %.2f (target <= 1.20), memory ratio %.2f (target <= 1.50)\n", w.seconds / m.seconds,
              double(w.maxRssKb) / double(m.maxRssKb));
  return 0;
}
