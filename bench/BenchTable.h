#pragma once
// Shared by the benchmarks on a big table: bench_data.<table> (an int key, two varchars, a
// decimal, a datetime and a text column, and with withBlob a BLOB of 20 bytes), created with the
// given number of rows when it is missing or has another row count (MariaDB's sequence engine).
#include "BenchServer.h"

#include "db/MyQuery.h"

inline const char* const kBenchTableDatabase = "bench_data";

inline void EnsureBenchTable(const TBenchServer& s, int rows, const QString& table = QStringLiteral("t"),
                             bool withBlob = false) {
  TMyConnection c;
  ConnectBenchServer(c, s, {});
  c.ExecSQL(QStringLiteral("create database if not exists ") + kBenchTableDatabase);
  c.setDatabase(kBenchTableDatabase);
  TMyQuery q(&c);
  bool ok = false;
  try {
    q.Open("select count(*) from " + table);
    ok = q.cellText(0, 0).toInt() == rows;
  } catch (const EMyError&) {
  }
  if (ok) return;
  std::fprintf(stderr, "creating %s.%s with %d rows...\n", kBenchTableDatabase, qPrintable(table), rows);
  c.ExecSQL("drop table if exists " + table);
  c.ExecSQL("create table " + table +
            " (id int primary key, name varchar(40) not null, email varchar(100),"
            " amount decimal(12,2), created datetime, note text" +
            (withBlob ? ", b blob)" : ")"));
  c.ExecSQL(QStringLiteral(
                "insert into %1 select seq, concat('customer ', seq), concat('user', seq, '@example.com'),"
                " (seq % 100000) / 7, '2024-01-01' + interval (seq % 1000000) minute,"
                " concat('Note for row ', seq, ': ', repeat(char(97 + seq % 26), 20 + seq % 30))%2"
                " from seq_1_to_%3")
                .arg(table, withBlob ? QStringLiteral(", unhex(sha1(seq))") : QString())
                .arg(rows));
}
