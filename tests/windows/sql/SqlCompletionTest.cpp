/*
 * Tests TSqlCompletion, which turns the lines of an SQL window and a caret into a list of names to
 * offer, a start column that marks where the typed word begins, and the text to insert for each
 * name. FakeNames supplies the databases, tables and columns, with "shop" as the window's
 * database. The cases cover a prefix before a dot (an alias, a table or a database), the names
 * allowed anywhere else, statement boundaries, strings and comments, backtick quoting, and the
 * table references TablesNamedIn finds in a statement.
 */
#include "QtPrinters.h"
#include "windows/sql/SqlCompletion.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A name source with odd names on purpose: a table with backticks in its name, and columns that
// are a keyword, or contain a space, a semicolon or a non-ASCII letter, which forces quoting.
struct FakeNames : TNameSource {
  QStringList databases() override { return {"shop", "stats"}; }
  QStringList tables(const QString& db) override {
    if (db == "shop") return {"customer", "order", "odd `name` table"};
    if (db == "stats") return {"visits"};
    return {};
  }
  QStringList columns(const QString& db, const QString& table) override {
    // Records each columns request as "db.table"; no test here reads it.
    asked << db + "." + table;
    const std::map<QString, QStringList> known = {
        {"shop.customer", {"customer_id", "name", "email"}},
        {"shop.order", {"order_id", "customer_id", "select", "my col"}},
        {"shop.odd `name` table", {"id", "x;y", "naïve"}},
        {"stats.visits", {"day", "count"}},
    };
    auto it = known.find(db + "." + table);
    return it == known.end() ? QStringList{} : it->second;
  }
  QStringList asked;
};

QStringList Names(const TCompletion& c) {
  QStringList out;
  for (const TCompletionItem& i : c.items) out << i.name;
  return out;
}

TEST(SqlCompletion, NamesFittingTheCaret) {
  struct Case {
    QStringList lines;
    TTextPos caret;
    QStringList expected;  // the first names offered, in order
    // The column where the word being completed begins; for "select c.na", start is 9, just after
    // "c.".
    int start;
  } cases[] = {
      // After an alias, a table, a database, a database and a table.
      {{"select c. from customer c"}, {0, 9}, {"customer_id", "name", "email"}, 9},
      {{"select c.na from customer as c"}, {0, 11}, {"name"}, 9},
      {{"select customer.e from customer"}, {0, 17}, {"email"}, 16},
      {{"select * from stats."}, {0, 20}, {"visits"}, 20},
      {{"select stats.visits.d"}, {0, 21}, {"day"}, 20},
      {{"select o.", "from `order` o join customer c on c.customer_id = o.customer_id"}, {0, 9},
       {"order_id", "customer_id", "select", "my col"}, 9},
      // A table of the window's database not named in the statement.
      {{"select order."}, {0, 13}, {"order_id", "customer_id", "select", "my col"}, 13},
      // A backticked name, also unfinished.
      {{"select t.x from `odd ``name`` table` t"}, {0, 10}, {"x;y"}, 9},
      {{"select `odd ``name`` table`.na from `odd ``name`` table`"}, {0, 30}, {"naïve"}, 28},
      // Anywhere else: columns of the named tables, tables, databases, then keywords.
      {{"select cu from customer"}, {0, 9}, {"customer_id", "customer"}, 7},
      {{"select * from s"}, {0, 15}, {"shop", "stats", "SELECT", "SET", "SHOW", "SMALLINT", "START", "STATUS", "SUM"}, 14},
      {{"select 1;", "select na from customer, `order`", ""}, {1, 9}, {"name"}, 7},
      // Only the statement under the caret counts.
      {{"select * from customer;", "select em"}, {1, 9}, {}, 7},
      // Nothing in a string or a comment.
      {{"select 'c. from customer c"}, {0, 10}, {}, 10},
      {{"select 1 -- c. from customer c"}, {0, 14}, {}, 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join('|').toStdString());
    FakeNames names;
    const TCompletion got = TSqlCompletion(names, "shop").at(c.lines, c.caret);
    // Only the leading names are compared, so keywords or other names may follow; an empty
    // expectation, however, requires no items at all.
    EXPECT_EQ(Names(got).mid(0, c.expected.size()), c.expected);
    if (c.expected.isEmpty()) {
      EXPECT_TRUE(got.items.isEmpty()) << Names(got).join(',').toStdString();
    }
    EXPECT_EQ(got.start, c.start);
  }
}

TEST(SqlCompletion, NamesGoInQuotedWhenTheyMustBe) {
  FakeNames names;
  // Names that are keywords or contain a space are inserted in backticks, while plain ones are
  // inserted as they are.
  const TCompletion c = TSqlCompletion(names, "shop").at({"select o. from `order` o"}, {0, 9});
  QStringList inserts;
  for (const TCompletionItem& i : c.items) inserts << i.insert;
  EXPECT_EQ(inserts, (QStringList{"order_id", "customer_id", "`select`", "`my col`"}));
  EXPECT_EQ(TSqlCompletion::insertion("naïve"), "`naïve`");
  // Backticks inside a name are doubled inside the quotes, and quoted=true forces quotes even on a
  // plain name.
  EXPECT_EQ(TSqlCompletion::insertion("odd `name` table"), "`odd ``name`` table`");
  EXPECT_EQ(TSqlCompletion::insertion("plain", /*quoted=*/true), "`plain`");
  // A word begun with a backtick: no keywords, quoted names.
  const TCompletion q = TSqlCompletion(names, "shop").at({"select * from `cu"}, {0, 17});
  ASSERT_EQ(q.items.size(), 1);
  EXPECT_EQ(q.items[0].insert, "`customer`");
  // After an opening backtick the typed text excludes the backtick, but start is 14, at the
  // backtick itself, so the insert replaces it with the full quoted name.
  EXPECT_EQ(q.typed, "cu");
  EXPECT_EQ(q.start, 14);
}

TEST(SqlCompletion, TablesNamedInAStatement) {
  struct Case {
    const char* statement;
    QList<TTableRef> refs;
  } cases[] = {
      {"select * from a, b x, shop.c as y where 1", {{"", "a", ""}, {"", "b", "x"}, {"shop", "c", "y"}}},
      {"select * from a left join `b c` bc on bc.id = a.id", {{"", "a", ""}, {"", "b c", "bc"}}},
      {"update t set x = 1", {{"", "t", ""}}},
      {"insert into s.t (a) values (1)", {{"s", "t", ""}}},
      {"delete from t where x = 'from y'", {{"", "t", ""}}},
      {"select * from (select 1) d", {}},
  };
  // Each reference is {database, table, alias}; a subquery in FROM yields none, and "from y"
  // inside a string is not read as a table.
  for (const Case& c : cases) EXPECT_EQ(TablesNamedIn(c.statement), c.refs) << c.statement;
}

}  // namespace
