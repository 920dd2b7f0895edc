// A real schema script run in the SQL window: DELIMITER blocks, comments and quotes are cut as
// the mariadb client cuts them, so the objects come out as the client makes them.
#include "SqlWindowFixture.h"

#include "db/MyQuery.h"
#include "db/SqlQuote.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

namespace {

// "SHOW CREATE" of every table, view, trigger and routine of a database (the creating text,
// and for triggers and routines the sql_mode they were made under), with the database's own
// name taken out of qualified names; for base tables also a digest of their rows (the columns
// that do not hold the time of loading).
QStringList Objects(const QString& db) {
  const TestServer& s = TestServer::get();
  TMyConnection c;
  c.setServer(s.host);
  c.setPort(s.port);
  c.setUsername(s.user);
  c.setPassword(s.password);
  c.setDatabase(db);
  auto row = [&](const QString& sql, QList<int> columns) {
    TMyQuery q(&c);
    q.Open(sql);
    QString out = sql + ":";
    for (int col : columns) out += "\n" + (q.rowCount() > 0 ? q.cellText(0, col) : QStringLiteral("<none>"));
    return out.replace("`" + db + "`.", QString());
  };
  auto names = [&](const QString& sql) {
    TMyQuery q(&c);
    q.Open(sql);
    QList<QStringList> out;
    for (int r = 0; r < q.rowCount(); ++r) out << QStringList{q.cellText(r, 0), q.cellText(r, 1)};
    return out;
  };
  const QString in = QuoteValue(db, &c);
  QStringList out;
  for (const QStringList& t : names("select table_name, table_type from information_schema.tables where table_schema = " +
                                    in + " order by table_name")) {
    const QString name = QuoteName(t[0]);
    if (t[1] == "VIEW") {
      out << row("show create view " + name, {1});
    } else {
      out << row("show create table " + name, {1});
      QStringList columns;
      for (const QStringList& col : names("select column_name, data_type from information_schema.columns where table_schema = " +
                                          in + " and table_name = " + QuoteValue(t[0], &c) + " order by ordinal_position"))
        if (col[1] != "timestamp" && col[1] != "datetime") columns << "hex(" + QuoteName(col[0]) + ")";
      out << row("select md5(group_concat(concat_ws('|', " + columns.join(", ") + ") order by " + columns.first() +
                     " separator '/')), count(*) from " + name,
                 {0, 1});
    }
  }
  for (const QStringList& t : names("select trigger_name, 'TRIGGER' from information_schema.triggers where trigger_schema = " +
                                    in + " order by trigger_name"))
    out << row("show create trigger " + QuoteName(t[0]), {1, 2});
  for (const QStringList& r : names("select routine_name, routine_type from information_schema.routines where routine_schema = " +
                                    in + " order by routine_type, routine_name"))
    out << row("show create " + r[1].toLower() + " " + QuoteName(r[0]), {1, 2});
  return out;
}

}  // namespace

TEST_F(SqlWindowTest, ASchemaScriptRunsWholeAndMakesWhatTheClientMakes) {
  QFile f(TestServer::realisticFile());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  TfrmSql* w = newWindow(QString::fromUtf8(f.readAll()));
  w->acExecuteSqlExecute();
  EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.lastMessage().toStdString();
  EXPECT_FALSE(w->run().active());

  // The client sends comments inside statements (routine bodies) only with --comments; the
  // SQL window sends every statement as written.
  const TestServer& s = TestServer::get();
  s.loadRealistic("tdb_sql_win_client", {"--comments"});
  const QStringList mine = Objects("tdb_sql_win");
  const QStringList client = Objects("tdb_sql_win_client");
  EXPECT_EQ(mine.size(), 8 + 5 + 2 + 2);  // 8 tables and views, 5 row digests, 2 triggers, 2 routines
  EXPECT_EQ(mine, client);
  s.exec("drop database tdb_sql_win_client");
}

TEST_F(SqlWindowTest, AWindowClosedWhilePausedPutsTheSharedConnectionBack) {
  TestServer::get().freshDatabase("tdb_sql_win_other");
  TMyConnection* shared = db->as<TDatabaseNode>()->Connection();
  auto current = [&] {
    TMyQuery q(shared);
    q.Open("select database()");
    return q.cellText(0, 0);
  };
  QPointer<TfrmSql> w = newWindow("use tdb_sql_win_other;\ncreate table never (x int);");
  w->ToggleBreakpoint(1);
  w->acExecuteSqlExecute();
  ASSERT_TRUE(w->run().active());
  EXPECT_EQ(current(), "tdb_sql_win_other");
  w->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(current(), "tdb_sql_win");
  EXPECT_TRUE(TestServer::get().column("show tables", "tdb_sql_win_other").isEmpty());
  TestServer::get().exec("drop database tdb_sql_win_other");
}
