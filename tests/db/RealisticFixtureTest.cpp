// The realistic schema fixture loads whole through the stock client: every later test that
// runs a command over it can rely on these objects being there.
#include <gtest/gtest.h>

#include "support/TestServer.h"

TEST(RealisticFixture, LoadsEveryObjectKind) {
  const TestServer& ts = TestServer::get();
  ts.loadRealistic("tdb_realistic_check");
  QStringList tables = ts.column(
      "select table_name from information_schema.tables where table_schema='tdb_realistic_check'");
  tables.sort();
  EXPECT_EQ(tables, (QStringList{"a_big_spenders", "audit_log", "blobs", "customer",
                                 "odd `name` table", "order", "v_counts", "v_customer_totals"}));
  EXPECT_EQ(ts.value("select count(*) from information_schema.triggers where "
                     "trigger_schema='tdb_realistic_check'"), "2");
  EXPECT_EQ(ts.value("select count(*) from information_schema.routines where "
                     "routine_schema='tdb_realistic_check'"), "2");
  EXPECT_EQ(ts.value("select hex(data) from blobs where id=1", "tdb_realistic_check"), "00FF00FE0D0A00");
  EXPECT_EQ(ts.value("select count(*) from audit_log", "tdb_realistic_check"), "0");
  ts.exec("DROP DATABASE tdb_realistic_check");
}
