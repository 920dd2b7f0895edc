#pragma once
// Shared by the benchmarks on a big table: bench_data.t (an int key, two varchars, a decimal, a
// datetime and a text column), created with the given number of rows when it is missing or
// has another row count (MariaDB's sequence engine).
#include "BenchServer.h"

#include "db/MyQuery.h"

inline const char* const kBenchTableDatabase = "bench_data";

inline void EnsureBenchTable(const TBenchServer& s, int rows) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  c.ExecSQL(QStringLiteral("create database if not exists ") + kBenchTableDatabase);
  c.setDatabase(kBenchTableDatabase);
  TMyQuery q(&c);
  bool ok = false;
  try {
    q.Open("select count(*) from t");
    ok = q.cellText(0, 0).toInt() == rows;
  } catch (const EMyError&) {
  }
  if (ok) return;
  std::fprintf(stderr, "creating %s.t with %d rows...\n", kBenchTableDatabase, rows);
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
