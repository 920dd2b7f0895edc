/*
 * Tests how FillSqlObjects and FillReports fill a database's SQL and reports folders from files in
 * the settings folders whose names start with the folder's TreePath. The fixture builds server S,
 * database D and the two folders with TreePaths S.D.sql and S.D.reports. Each test writes files,
 * fills once and checks the children and their fields, then resets InitDone to fill again.
 */
#include "TreeFixture.h"

#include "tree/TreeFill.h"

#include <QFile>

namespace {

// A failed ASSERT here returns from this helper only; the test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  f.write(bytes);
}

class FileFill : public TreeFixture {
protected:
  void SetUp() override {
    TreeFixture::SetUp();
    TTreeItem* server = tree().addChild(tree().root(), "S", std::make_unique<TServerNode>(), ImgServer);
    auto d = std::make_unique<TDatabaseNode>();
    d->Name = "D";
    db = tree().addChild(server, "D", std::move(d), ImgDatabase);
    auto s = std::make_unique<TSQLsNode>();
    s->TreePath = "S.D.sql";
    sql = tree().addChild(db, "sql", std::move(s), ImgFolder);
    auto r = std::make_unique<TReportsNode>();
    r->TreePath = "S.D.reports";
    reports = tree().addChild(db, "reports", std::move(r), ImgFolder);
  }
  TTreeItem* db = nullptr;
  TTreeItem* sql = nullptr;
  TTreeItem* reports = nullptr;
};

}  // namespace

TEST_F(FileFill, SqlObjectsOfTheirDatabaseOnly) {
  const QString f = Settings().SQLFolder;
  WriteFile(f + "S.D.sql.orders.sql", "select *\r\nfrom orders\r\n");
  WriteFile(f + "S.D.sql.a.b.sql", "select 1");             // a name with a dot
  WriteFile(f + "S.D.sql.old.sql.deleted", "deleted");      // a deleted object
  WriteFile(f + "S.D2.sql.other.sql", "another database");
  WriteFile(f + "S.DX.sql.x.sql", "a database whose name starts alike");
  Settings().ExpandSql = 0;
  // Only S.D.sql.*.sql files count: the .deleted file, D2 and DX stay out because the prefix ends
  // in the dot after sql, and a name keeps its inner dot, as a.b does.
  ASSERT_TRUE(FillSqlObjects(state, sql));
  EXPECT_EQ(captions(sql), (QStringList{"a.b", "orders"}));
  const auto* orders = sql->child(1)->as<TSQLNode>();
  EXPECT_EQ(orders->Name, "orders");
  // Lines split at \r\n with no empty last line, and the node's TreePath drops the sql segment.
  EXPECT_EQ(orders->SqlList, (QStringList{"select *", "from orders"}));
  EXPECT_EQ(orders->TreePath, "S.D.orders");
  EXPECT_EQ(sql->child(1)->imageIndex(), ImgSqlObject);
  EXPECT_TRUE(sql->as<TSQLsNode>()->InitDone);
  EXPECT_FALSE(sql->expanded());

  // Filled once.
  WriteFile(f + "S.D.sql.later.sql", "select 2");
  // With InitDone already set, the fill adds nothing.
  FillSqlObjects(state, sql);
  EXPECT_EQ(sql->childCount(), 2);
  // Expanded when ExpandSql is 1.
  sql->as<TSQLsNode>()->InitDone = false;
  Settings().ExpandSql = 1;
  FillSqlObjects(state, sql);
  // A refill keeps the existing children and adds only the new file.
  EXPECT_EQ(captions(sql), (QStringList{"a.b", "orders", "later"}));
  EXPECT_TRUE(sql->expanded());
}

TEST_F(FileFill, ReportsWithTheirFiles) {
  const QString f = Settings().ReportsFolder;
  WriteFile(f + "S.D.reports.sales.rpt", "");
  WriteFile(f + "S.D.reports.sales.sql", "select * from sales\r\n");
  WriteFile(f + "S.D.reports.sales.sqlafter", "drop table tmp\r\n");
  WriteFile(f + "S.D.reports.bare.rpt", "");
  WriteFile(f + "S.D.reports.nomain.sql", "no .rpt: no report");
  // A report needs its .rpt file: nomain has only .sql and is left out, while .sql and .sqlafter
  // are optional.
  ASSERT_TRUE(FillReports(state, reports));
  EXPECT_EQ(captions(reports), (QStringList{"bare", "sales"}));
  const auto* sales = reports->child(1)->as<TReportNode>();
  EXPECT_EQ(sales->SqlFile, f + "S.D.reports.sales.sql");
  EXPECT_EQ(sales->SqlAfterFile, f + "S.D.reports.sales.sqlafter");
  EXPECT_EQ(sales->ReportFile, f + "S.D.reports.sales.rpt");
  // The .fr3 and .param paths are set from the name, though no such files were written.
  EXPECT_EQ(sales->FrfFile, f + "S.D.reports.sales.fr3");
  EXPECT_EQ(sales->ParamFile, f + "S.D.reports.sales.param");
  EXPECT_EQ(sales->SqlList, QStringList{"select * from sales"});
  EXPECT_EQ(sales->SqlListAfter, QStringList{"drop table tmp"});
  EXPECT_EQ(sales->DatabaseNode, db->as<TDatabaseNode>());
  EXPECT_EQ(sales->TreePath, "S.D.sales");
  EXPECT_TRUE(reports->child(0)->as<TReportNode>()->SqlList.isEmpty());
  EXPECT_FALSE(reports->expanded());

  // A second fill after the flag was cleared adds no second item of the same name.
  reports->as<TReportsNode>()->InitDone = false;
  FillReports(state, reports);
  EXPECT_EQ(reports->childCount(), 2);
}
