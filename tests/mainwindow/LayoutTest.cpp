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
#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include "db/MySQLMonitor.h"

namespace {

// SetUp asks for a fresh database of this name before every test.
const QString kDb = QStringLiteral("tdb_layout");

class LayoutTest : public DataWindowFixture {
protected:
  void SetUp() override {
    DataWindowFixture::SetUp();
    server().freshDatabase(kDb);
    QStringList rows;
    // Table a gets ten rows, so the filter id > 2 in the first test leaves 8 and row 5 exists to
    // focus. The row counts appear in the tree captions that tablePath() builds, such as "(10)"
    // and "(3)".
    for (int i = 1; i <= 10; ++i) rows << QStringLiteral("(%1, 'n%1')").arg(i);
    server().exec({"create table a (id int primary key, name varchar(20))",
                   "insert into a values " + rows.join(','),
                   "create table b (id int primary key)", "insert into b values (1), (2), (3)"},
                  kDb);
    // The saved SQL file is named after server S, this database and q1, which is the object
    // sqlPath() walks to. Its caption later reads "S.tdb_layout.q1".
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
    // Replacing the unique_ptr destroys the old main window with all its windows, so a load after
    // rebuild() starts from a bare tree, as after a restart.
    main = std::make_unique<TfrmMain>();
    main->resize(1400, 1000);
    main->show();
    addServer("S");
  }

  QMdiSubWindow* openPath(const QString& path) {
    TTreeItem* item = nullptr;
    // The walker double-clicks the found item through TreeDblClick, so windows open the same way a
    // user opens them.
    TLayoutWalker walker(main->tree(), [this](TTreeItem* i) { main->TreeDblClick(i); });
    EXPECT_EQ(walker.walk(path, &item), TWalkResult::Opened) << path.toStdString();
    return item ? windows().findWindowOf(item) : nullptr;
  }
  QString tablePath(const QString& name, int count) {
    // A table's caption in the tree carries two spaces and its row count, and each path ends with
    // a dot. tablePath("b", 3) gives "Ostrel.S.tdb_layout.tables.b  (3).".
    return QStringLiteral("Ostrel.S.%1.tables.%2  (%3).").arg(kDb, name).arg(count);
  }
  QString sqlPath() { return QStringLiteral("Ostrel.S.%1.sql.q1.").arg(kDb); }

  // Captions front to back.
  QStringList stacking() {
    QStringList out;
    // StackingOrder lists windows back to front, so prepending each one yields front first.
    for (QMdiSubWindow* sub : main->mdiArea->subWindowList(QMdiArea::StackingOrder)) out.prepend(sub->windowTitle());
    return out;
  }
  void save() {
    // The prompter answers the next file dialog with this path, so the action runs without a real
    // dialog.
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
  // The windows open as b, q, a, so the order restored below can only come from the saved
  // stacking.
  QMdiSubWindow* b = openPath(tablePath("b", 3));
  QMdiSubWindow* q = openPath(sqlPath());
  QMdiSubWindow* a = openPath(tablePath("a", 10));
  ASSERT_TRUE(a && b && q);
  b->showMinimized();
  q->setGeometry(30, 40, 420, 260);
  a->setGeometry(200, 60, 500, 400);
  auto* ta = qobject_cast<TfrmTable*>(a->widget());
  TRowFilter filter;
  // id > 2 on ten rows leaves 8, which the restored window must show again.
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
  // The filter goes to a separate file whose path is derived from the layout path and the window's
  // caption.
  EXPECT_TRUE(QFile::exists(LayoutFilterFilePath(layout, captionA)));
  EXPECT_EQ(prompter.messages(), QStringList());

  rebuild();
  load();
  EXPECT_EQ(prompter.messages(), QStringList());
  // The front-to-back order a, q, b comes back, not the order the windows were opened in.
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
  // Eight rows show that the filter was applied again after the load, not only stored.
  EXPECT_EQ(ta2->grid()->model()->rowCount(), 8);
}

TEST_F(LayoutTest, WhatCannotBeRestoredIsToldOnceAndTheRestLoads) {
  // The %1 and %2 fields take the object path and the caption. STATE=7 is a value outside the
  // states the other tests use.
  const QByteArray section = "OBJECT=%1\r\nCAPTION=%2\r\nLEFT=10\r\nTOP=10\r\nWIDTH=300\r\nHEIGHT=200\r\nSTATE=7\r\n";
  QByteArray text;
  // Window 0 names table a with a wrong count of 99 and still opens, so the count in the path does
  // not block a match. The other three each fail for a different reason, and all three reasons
  // must appear in one message.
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
  // The explicit size is needed because the leading zero byte would end a C string at once.
  writeLayout(QByteArray("\x00\x01\x02garbage without sections\r\n", 30));
  // Idiotic = 1 turns the confirmations on. Even so, no question is asked, and the open window
  // stays.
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
  // The program's question is answered No, so the old file must stay as it was.
  prompter.answer(TAnswer::No);
  save();
  EXPECT_EQ(prompter.questions(), QStringList({"Layout file exists!\r\n\r\nOverwrite?"}));
  // The file dialog is told not to confirm an overwrite itself, so the user is asked once, by the
  // program.
  EXPECT_FALSE(prompter.fileRequests.back().confirmOverwrite);
  QFile f(layout);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "; old\r\n");
  f.close();

  // With confirmations off, the file is overwritten without a question. The one open window gives
  // the one section WINDOW_0.
  Settings().Idiotic = 0;
  prompter.clear();
  save();
  EXPECT_EQ(prompter.questions(), QStringList());
  TIniFile ini;
  ASSERT_TRUE(ini.load(layout));
  EXPECT_EQ(ini.sections(), QStringList({"WINDOW_0"}));
}

// A table hidden as inactive is not listed in its folder; a layout naming it restores it all
// the same, and the fills after the load hide it again.
TEST_F(LayoutTest, AHiddenTableIsRestored) {
  ASSERT_TRUE(openPath(tablePath("a", 10)));
  save();
  rebuild();
  Settings().HideInactive = 1;
  Settings().HidePeriod = 1;
  const QString dbPath = "Ostrel.S." + kDb;
  // The database is recorded as shown now and table a as shown ten days ago. With hiding on, a
  // counts as inactive and is left out of its folder.
  state().mdTableShow.RecordShown(dbPath);
  state().mdTableShow.RecordShown(dbPath + ".tables.a", QDateTime::currentDateTimeUtc().addDays(-10));
  load();
  EXPECT_EQ(prompter.messages().join("|").toStdString(), "");
  ASSERT_EQ(main->mdiArea->subWindowList().size(), 1);
  EXPECT_TRUE(main->mdiArea->subWindowList().first()->windowTitle().endsWith(".a"));
  // The restore found the hidden table without leaving the tree in show-all mode.
  EXPECT_FALSE(state().ForceShowAll);
}

// Captions are walked whole: a server registered under its address is found.
TEST_F(LayoutTest, AServerNamedByItsAddressIsFound) {
  // The server's own name contains dots. The layout path must still be split at the right place to
  // find it.
  addServer("127.0.0.1");
  writeLayout(QStringLiteral("[WINDOW_0]\r\nOBJECT=Ostrel.127.0.0.1.%1.tables.b  (3).\r\nCAPTION=x\r\n"
                             "LEFT=10\r\nTOP=10\r\nWIDTH=300\r\nHEIGHT=200\r\nSTATE=2\r\n")
                  .arg(kDb)
                  .toUtf8());
  load();
  EXPECT_EQ(prompter.messages().join("|").toStdString(), "");
  ASSERT_EQ(main->mdiArea->subWindowList().size(), 1);
  EXPECT_EQ(main->mdiArea->subWindowList().first()->windowTitle(), "127.0.0.1." + kDb + ".b");
}

// A password declined once is not asked again for the server's other windows: one question,
// one message naming the three windows.
TEST_F(LayoutTest, ADeclinedPasswordIsAskedOnce) {
  // With RememberPass false, every connection to P asks for a password through the prompter.
  auto node = std::make_unique<TServerNode>();
  node->HostName = "P";
  node->HostIP = server().host;
  node->HostPort = QString::number(server().port);
  node->HostUser = server().user;
  node->RememberPass = false;
  main->tree().addChild(main->tree().root(), "P", std::move(node), ImgServer);
  QByteArray text;
  // Three windows on P, two on table a and one on table b. Each would need the password.
  for (int i = 0; i < 3; ++i)
    text += QStringLiteral("[WINDOW_%1]\r\nOBJECT=Ostrel.P.%2.tables.%3  (1).\r\nCAPTION=p%1\r\n"
                           "LEFT=10\r\nTOP=10\r\nWIDTH=300\r\nHEIGHT=200\r\nSTATE=2\r\n")
                .arg(i)
                .arg(kDb, i == 2 ? "b" : "a")
                .toUtf8();
  writeLayout(text);
  // The password prompt is cancelled, and the test expects that answer to stand for all three
  // windows.
  prompter.cancelInput();
  load();
  EXPECT_EQ(prompter.inputRequests.size(), 1u);
  ASSERT_EQ(prompter.messages().size(), 1) << prompter.messages().join("|").toStdString();
  for (const char* caption : {"p0", "p1", "p2"})
    EXPECT_TRUE(prompter.messages().first().contains(caption)) << prompter.messages().first().toStdString();
  EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

// Saving with no window to keep writes an empty layout; loading it closes the windows and
// opens none, without a message.
TEST_F(LayoutTest, AnEmptyLayoutSavesAndLoads) {
  save();
  // The file is written even with no window to save, and it holds no sections.
  ASSERT_TRUE(QFile::exists(layout));
  TIniFile ini;
  ASSERT_TRUE(ini.load(layout));
  EXPECT_TRUE(ini.sections().isEmpty());
  ASSERT_TRUE(openPath(tablePath("b", 3)));
  // Loading the empty layout closes the b window opened just before.
  load();
  EXPECT_EQ(prompter.messages(), QStringList());
  EXPECT_TRUE(main->mdiArea->subWindowList().isEmpty());
}

// A layout that cannot be written leaves the old file whole and names the file.
TEST_F(LayoutTest, AFailedWriteKeepsTheOldLayout) {
  ASSERT_TRUE(openPath(tablePath("a", 10)));
  writeLayout("; old\r\n");
  // The folder becomes read and search only, so no file can be created or replaced in it. The
  // guard gives write access back so QTemporaryDir can remove the folder.
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const auto restore = qScopeGuard([&] {
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  });
  // A user who can write anyway, such as root, cannot make the save fail, so the test is skipped.
  if (QFileInfo(dir.path()).isWritable()) GTEST_SKIP() << "running as a user who writes everywhere";
  save();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages().first().startsWith("Can't save layout!\r\n\r\n" + layout));
  QFile f(layout);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "; old\r\n");
}

// Restoring twenty tables sends no more statements than opening them by hand.
TEST_F(LayoutTest, RestoringSendsNoMoreStatementsThanOpeningByHand) {
  QStringList names;
  for (int i = 0; i < 20; ++i) {
    // The names run t00 to t19, padded to two digits. The tables are empty, so their paths carry
    // the count (0).
    names << QStringLiteral("t%1").arg(i, 2, 10, QLatin1Char('0'));
    server().exec("create table " + names.back() + " (id int)", kDb);
  }
  int statements = 0;
  // The monitor reports each statement the program sends, and the lambda counts those events.
  auto counter = QObject::connect(&TMySQLMonitor::instance(), &TMySQLMonitor::event, [&](TMySQLMonitor::Kind kind, const QString&) {
    if (kind == TMySQLMonitor::Kind::Statement) ++statements;
  });
  TMySQLMonitor::instance().setActive(true);
  // Disconnecting at the end of the test keeps the monitor from calling a lambda whose captured
  // locals no longer exist.
  const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counter); });
  for (const QString& n : names) ASSERT_TRUE(openPath(tablePath(n, 0)));
  // The statements counted while opening by hand set the baseline for the load.
  const int byHand = statements;
  save();
  rebuild();
  // Counting starts again after rebuild(), so only the statements of the load itself are compared.
  statements = 0;
  load();
  EXPECT_EQ(prompter.messages(), QStringList());
  EXPECT_EQ(main->mdiArea->subWindowList().size(), 20);
  EXPECT_LE(statements, byHand);
  // A count above zero shows the monitor was counting at all. Otherwise the upper bound would pass
  // trivially.
  EXPECT_GT(statements, 0);
}

// Other tools read a saved layout: Python's configparser finds the sections and keys.
TEST_F(LayoutTest, PythonsConfigparserReadsASavedLayout) {
  ASSERT_TRUE(openPath(tablePath("a", 10)));
  ASSERT_TRUE(openPath(sqlPath()));
  save();
  QProcess py;
  // Interpolation is turned off so that a % in a value is read literally.
  py.start("python3", {"-c", "import configparser,sys\n"
                             "c = configparser.ConfigParser(interpolation=None)\n"
                             "c.read(sys.argv[1], encoding='utf-8')\n"
                             "print(','.join(c.sections()) + '|' + c['WINDOW_0']['CAPTION'])",
                       layout});
  ASSERT_TRUE(py.waitForFinished(20000));
  // A failure caused by a missing interpreter skips the test rather than failing it.
  if (py.exitCode() != 0 && py.readAllStandardError().contains("No such file")) GTEST_SKIP() << "no python3";
  // The test expects the SQL window, opened last and so in front, to be written as WINDOW_0, ahead
  // of the table window.
  EXPECT_EQ(QString::fromUtf8(py.readAllStandardOutput()).trimmed(), "WINDOW_0,WINDOW_1|S." + kDb + ".q1");
}
