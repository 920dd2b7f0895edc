// Layout files through the main window against the test server: save, Close all, load.
#include "app/IniFile.h"
#include "app/LayoutFile.h"
#include "grid/RowFilter.h"
#include "tree/LayoutWalk.h"
#include "windows/data/DataWindowFixture.h"
#include "windows/data/ui/DataGrid.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString kDb = QStringLiteral("tdb_layout");

class LayoutTest : public DataWindowFixture {
protected:
  void SetUp() override {
    DataWindowFixture::SetUp();
    server().freshDatabase(kDb);
    QStringList rows;
    for (int i = 1; i <= 10; ++i) rows << QStringLiteral("(%1, 'n%1')").arg(i);
    server().exec({"create table a (id int primary key, name varchar(20))",
                   "insert into a values " + rows.join(','),
                   "create table b (id int primary key)", "insert into b values (1), (2), (3)"},
                  kDb);
    sqlDir = settings.programFolder() + "SQLsave/";
    ASSERT_TRUE(QDir().mkpath(sqlDir));
    Settings().SQLFolder = sqlDir;
    QFile q(sqlDir + "S." + kDb + ".sql.q1.sql");
    ASSERT_TRUE(q.open(QIODevice::WriteOnly));
    q.write("select 1\r\n");
    q.close();
    layout = dir.filePath("work.lay");
    rebuild();
  }

  // A new main window with the one registration "S" (as after a restart).
  void rebuild() {
    main = std::make_unique<TfrmMain>();
    main->resize(1400, 1000);
    main->show();
    addServer("S");
  }

  QMdiSubWindow* openPath(const QString& path) {
    TTreeItem* item = nullptr;
    TLayoutWalker walker(main->tree(), [this](TTreeItem* i) { main->TreeDblClick(i); });
    EXPECT_EQ(walker.walk(path, &item), TWalkResult::Opened) << path.toStdString();
    return item ? windows().findWindowOf(item) : nullptr;
  }
  QString tablePath(const QString& name, int count) {
    return QStringLiteral("Ostrel.S.%1.tables.%2  (%3).").arg(kDb, name).arg(count);
  }
  QString sqlPath() { return QStringLiteral("Ostrel.S.%1.sql.q1.").arg(kDb); }

  // Captions front to back.
  QStringList stacking() {
    QStringList out;
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList(QMdiArea::StackingOrder)) out.prepend(sub->windowTitle());
    return out;
  }
  void save() {
    prompter.file(layout);
    main->acLayoutSaveExecute();
  }
  void load() {
    prompter.file(layout);
    main->acLayoutLoadExecute();
  }
  void writeLayout(const QByteArray& bytes) {
    QFile f(layout);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  QTemporaryDir dir;
  QString sqlDir;
  QString layout;
};

}  // namespace

TEST_F(LayoutTest, SaveAndLoadRestoreOrderStateGeometryFilterAndRow) {
  QMdiSubWindow* b = openPath(tablePath("b", 3));
  QMdiSubWindow* q = openPath(sqlPath());
  QMdiSubWindow* a = openPath(tablePath("a", 10));
  ASSERT_TRUE(a && b && q);
  b->showMinimized();
  q->setGeometry(30, 40, 420, 260);
  a->setGeometry(200, 60, 500, 400);
  auto* ta = qobject_cast<TfrmTable*>(a->widget());
  TRowFilter filter;
  filter.setCondition({"id", TFilterOp::Greater, "2", {}});
  ta->setFilter(filter);
  ta->grid()->focusCell(5);
  main->mdiArea->setActiveSubWindow(a);
  const QStringList order = stacking();
  const QString captionA = a->windowTitle(), captionB = b->windowTitle(), captionQ = q->windowTitle();
  ASSERT_EQ(order.first(), captionA);

  // A new SQL window is not saved.
  main->NewSqlWindowForDatabase(ta->TreeNode()->parentItem()->parentItem(), "scratch", nullptr);
  save();
  TIniFile ini;
  ASSERT_TRUE(ini.load(layout));
  EXPECT_EQ(ini.sections().size(), 3);
  EXPECT_TRUE(QFile::exists(LayoutFilterFilePath(layout, captionA)));
  EXPECT_EQ(prompter.messages(), QStringList());

  rebuild();
  load();
  EXPECT_EQ(prompter.messages(), QStringList());
  EXPECT_EQ(stacking(), QStringList({captionA, captionQ, captionB}));
  QMdiSubWindow* a2 = windows().findWindow(captionA);
  QMdiSubWindow* b2 = windows().findWindow(captionB);
  QMdiSubWindow* q2 = windows().findWindow(captionQ);
  ASSERT_TRUE(a2 && b2 && q2);
  EXPECT_TRUE(b2->isMinimized());
  EXPECT_EQ(q2->geometry(), QRect(30, 40, 420, 260));
  EXPECT_EQ(a2->geometry(), QRect(200, 60, 500, 400));
  auto* ta2 = qobject_cast<TfrmTable*>(a2->widget());
  EXPECT_EQ(ta2->filter(), filter);
  EXPECT_EQ(ta2->grid()->currentIndex().row(), 5);
  EXPECT_EQ(ta2->grid()->model()->rowCount(), 8);
}

TEST_F(LayoutTest, WhatCannotBeRestoredIsToldOnceAndTheRestLoads) {
  const QByteArray section = "OBJECT=%1\r\nCAPTION=%2\r\nLEFT=10\r\nTOP=10\r\nWIDTH=300\r\nHEIGHT=200\r\nSTATE=7\r\n";
  QByteArray text;
  const QStringList objects{tablePath("a", 99), tablePath("dropped", 1), "Ostrel.Nope.x.tables.t  (1).",
                            QStringLiteral("Ostrel.S.%1.triggers.").arg(kDb)};
  for (int i = 0; i < objects.size(); ++i)
    text += "[WINDOW_" + QByteArray::number(i) + "]\r\n" +
            QString::fromUtf8(section).arg(objects[i], "cap" + QString::number(i)).toUtf8();
  writeLayout(text);
  load();
  ASSERT_EQ(prompter.messages().size(), 1);
  const QString message = prompter.messages().first();
  EXPECT_TRUE(message.contains("cap1: object not found")) << message.toStdString();
  EXPECT_TRUE(message.contains("cap2: server not registered")) << message.toStdString();
  EXPECT_TRUE(message.contains("cap3: not a table or saved SQL object")) << message.toStdString();
  EXPECT_FALSE(message.contains("cap0")) << message.toStdString();
  EXPECT_EQ(main->mdiArea->subWindowList().size(), 1);
  EXPECT_FALSE(main->mdiArea->subWindowList().first()->isMinimized());  // STATE 7 reads as normal
}

TEST_F(LayoutTest, ADamagedFileClosesNothing) {
  ASSERT_TRUE(openPath(tablePath("a", 10)));
  writeLayout(QByteArray("\x00\x01\x02garbage without sections\r\n", 30));
  Settings().Idiotic = 1;
  load();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages().first().startsWith("Can't load layout!\r\n\r\n" + layout));
  EXPECT_EQ(prompter.questions(), QStringList());
  EXPECT_EQ(main->mdiArea->subWindowList().size(), 1);
}

TEST_F(LayoutTest, OverwriteIsAskedOnceUnderConfirmations) {
  ASSERT_TRUE(openPath(tablePath("a", 10)));
  writeLayout("; old\r\n");
  Settings().Idiotic = 1;
  prompter.answer(TAnswer::No);
  save();
  EXPECT_EQ(prompter.questions(), QStringList({"Layout file exists!\r\n\r\nOverwrite?"}));
  EXPECT_FALSE(prompter.fileRequests.back().confirmOverwrite);
  QFile f(layout);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "; old\r\n");
  f.close();

  Settings().Idiotic = 0;
  prompter.clear();
  save();
  EXPECT_EQ(prompter.questions(), QStringList());
  TIniFile ini;
  ASSERT_TRUE(ini.load(layout));
  EXPECT_EQ(ini.sections(), QStringList({"WINDOW_0"}));
}
