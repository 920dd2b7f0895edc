// The report designer window: placing fields, the mouse and keyboard edits, marking of texts that
// name no column, Save, Undo and the question on closing with changes.
#include "../ReportFakeData.h"
#include "support/ScriptedPrompter.h"

#include "windows/reports/ReportTemplate.h"
#include "windows/reports/ui/ReportDesignCanvas.h"
#include "windows/reports/ui/ReportEngine.h"
#include "windows/reports/ui/frmReportDesign.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTimer>

using namespace Reports;

namespace {

// Sends a left-button mouse event straight to the widget, mapping the global position from the
// local one. A release reports no button held, while a press or move reports the left button held,
// as during a real drag.
void mouse(QWidget* w, QEvent::Type type, const QPointF& at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton,
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, mods);
  QApplication::sendEvent(w, &e);
}

// Press, a move to the midpoint, a move to the end, then release. The midpoint gives the canvas an
// intermediate move, and a drag whose ends coincide acts as a click.
void drag(QWidget* w, const QPointF& from, const QPointF& to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  mouse(w, QEvent::MouseButtonPress, from, mods);
  mouse(w, QEvent::MouseMove, (from + to) / 2, mods);
  mouse(w, QEvent::MouseMove, to, mods);
  mouse(w, QEvent::MouseButtonRelease, to, mods);
}

// Only a key press is sent, with no matching release.
void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, k, mods);
  QApplication::sendEvent(w, &e);
}

// Fixture that saves a blank template to a temporary file and opens a designer on it. The designer
// gets five numbered fake rows and a scripted prompter that supplies the answers to questions.
struct Designer : ::testing::Test {
  QTemporaryDir dir;
  // file is initialised from dir, so dir must stay declared before it.
  QString file = dir.filePath("local.shop.reports.sales.fr3");
  TFakeReportData data = TFakeReportData::numbered(5);
  ScriptedPrompter prompter;
  std::unique_ptr<TfrmReportDesign> w;

  void SetUp() override {
    // The file on disk starts equal to the window's template, so onDisk comparisons show only what
    // Save wrote.
    ASSERT_TRUE(TReportTemplate::blank().save(file, nullptr));
    w = std::make_unique<TfrmReportDesign>(TReportTemplate::blank(), file, "sales", data, prompter);
    w->show();
    // Lets the window lay itself out before tests turn millimetres into pixels.
    QApplication::processEvents();
  }
  TReportDesignCanvas* canvas() { return w->canvas(); }
  const QList<TReportObject>& objects(TBandKind b) { return w->reportTemplate().band(b).objects; }
  // Converts millimetres inside a band to canvas pixels, passing the band kind as its int index.
  // The tests treat index 2 as the master data band.
  QPointF px(TBandKind b, const QPointF& mm) { return canvas()->toPx(int(b), mm); }
  TReportTemplate onDisk() {
    TReportTemplate t;
    EXPECT_TRUE(TReportTemplate::load(file, t, nullptr));
    return t;
  }
};

}  // namespace

TEST_F(Designer, FieldsGoIntoBandsByDropAndAllAtOnce) {
  // The field list holds two entries, the second named name.
  ASSERT_EQ(w->fieldList()->count(), 2);
  EXPECT_EQ(w->fieldList()->item(1)->text(), "name");
  // A drop in the page header makes a bold caption holding the plain field name. A drop in the
  // data band makes the bracketed field reference at the drop position, within 1 mm.
  ASSERT_TRUE(canvas()->dropField("name", px(TBandKind::PageHeader, {20, 1}).toPoint()));
  ASSERT_TRUE(canvas()->dropField("name", px(TBandKind::MasterData, {20, 0}).toPoint()));
  EXPECT_EQ(objects(TBandKind::PageHeader).last().text, "name");  // the caption
  EXPECT_TRUE(objects(TBandKind::PageHeader).last().bold);
  EXPECT_EQ(objects(TBandKind::MasterData).last().text, "[name]");
  EXPECT_NEAR(objects(TBandKind::MasterData).last().rect.left(), 20, 1);
  EXPECT_FALSE(canvas()->dropField("name", QPoint(2, 2)));  // outside every band

  // Add all fields puts one text per field into the data band: two, plus the dropped one, makes
  // three.
  w->acAddAllFields->trigger();
  EXPECT_EQ(objects(TBandKind::MasterData).size(), 3);
  // Add all counts as a single undo step. Three undos remove it and both drops, and returning to
  // the saved state clears modified.
  for (int i = 0; i < 3; ++i) w->acUndo->trigger();
  EXPECT_EQ(objects(TBandKind::MasterData).size(), 0);
  EXPECT_FALSE(w->modified());
}

TEST_F(Designer, MouseMovesResizesAndDrawsSnappingToMillimetres) {
  w->acAddAllFields->trigger();
  // Pixels per millimetre at the current zoom, so moves can be written in millimetres.
  const double perMm = canvas()->pxPerMm();
  // Drag "[id]" 20.3 mm to the right and 0.2 mm down: it moves 20 mm and stays in its band.
  const QPointF start = px(TBandKind::MasterData, {10, 3});
  // The first added text spans 0 to 95 mm at the band's top, so (10,3) grabs it. 20.3 mm snaps to
  // 20 and 0.2 mm to 0, so the text lands at left 20, top 0.
  drag(canvas(), start, start + QPointF(20.3 * perMm, 0.2 * perMm));
  EXPECT_DOUBLE_EQ(objects(TBandKind::MasterData)[0].rect.left(), 20);
  EXPECT_DOUBLE_EQ(objects(TBandKind::MasterData)[0].rect.top(), 0);
  // Dragging selects the text, and the handle drag below depends on that.
  ASSERT_EQ(canvas()->selection().size(), 1);

  // The right handle of the selected text: 10 mm narrower.
  const QRectF r = objects(TBandKind::MasterData)[0].rect;
  // The right-edge handle, at the text's vertical centre.
  const QPointF right = px(TBandKind::MasterData, {r.right(), r.center().y()});
  drag(canvas(), right, right - QPointF(10 * perMm, 0));
  EXPECT_DOUBLE_EQ(objects(TBandKind::MasterData)[0].rect.width(), r.width() - 10);

  // The data band's lower edge: 4 mm higher band.
  const double h = w->reportTemplate().band(TBandKind::MasterData).height;
  // bandRect(2) is the data band. Pressing 1 px below its bottom edge grabs the edge itself, and
  // moving 4 mm further makes the band 4 mm taller.
  const QPointF edge(canvas()->bandRect(2).center().x(), canvas()->bandRect(2).bottom());
  drag(canvas(), edge + QPointF(0, 1), edge + QPointF(0, 4 * perMm + 1));
  EXPECT_DOUBLE_EQ(w->reportTemplate().band(TBandKind::MasterData).height, h + 4);

  // The Text tool: a click makes a text there and goes back to selecting.
  w->acText->trigger();
  const QPointF at = px(TBandKind::Title, {5, 1});
  // A drag whose ends coincide acts as a click, placing a default "Text" at the clicked millimetre
  // point.
  drag(canvas(), at, at);
  EXPECT_EQ(objects(TBandKind::Title).last().text, "Text");
  EXPECT_EQ(objects(TBandKind::Title).last().rect.topLeft(), QPointF(5, 1));
  // After one text is placed, the tool switches back to Select.
  EXPECT_TRUE(w->acSelect->isChecked());
  // The Line tool with Shift: straight across.
  w->acLine->trigger();
  // The end point is 0.6 mm lower, but Shift keeps the line horizontal, so both ends sit at 8 mm.
  drag(canvas(), px(TBandKind::PageFooter, {0, 8}), px(TBandKind::PageFooter, {60, 8.6}), Qt::ShiftModifier);
  const QLineF line = objects(TBandKind::PageFooter).last().line();
  EXPECT_TRUE(objects(TBandKind::PageFooter).last().isLine());
  EXPECT_EQ(line, QLineF(0, 8, 60, 8));
}

TEST_F(Designer, KeysMoveAndDeleteAndUndoBringsBack) {
  w->acAddAllFields->trigger();
  // Band 2, object 0 is the first field's text at (0,0), 95 mm wide and 6 mm tall.
  canvas()->setSelection({{2, 0}});
  key(canvas(), Qt::Key_Right);
  key(canvas(), Qt::Key_Right);
  // Each right arrow moves the text 1 mm (left 0 → 2), and Shift+Left narrows it by 1 mm (95 →
  // 94).
  key(canvas(), Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(objects(TBandKind::MasterData)[0].rect, QRectF(2, 0, 94, 6));
  key(canvas(), Qt::Key_Delete);
  EXPECT_EQ(objects(TBandKind::MasterData).size(), 1);
  // Undoing the delete brings the text back with its changed rect.
  w->acUndo->trigger();
  EXPECT_EQ(objects(TBandKind::MasterData).size(), 2);
  EXPECT_EQ(objects(TBandKind::MasterData)[0].rect, QRectF(2, 0, 94, 6));
  w->acUndo->trigger();  // both moves by the arrows are one step
  w->acUndo->trigger();
  // Three undos in all return the text to the rect it had after Add all fields.
  EXPECT_EQ(objects(TBandKind::MasterData)[0].rect, QRectF(0, 0, 95, 6));
}

TEST_F(Designer, TextsNamingNoColumnAreMarked) {
  // nosuch names no column of the fake data, so its text is marked; name is a column, so its text
  // is not.
  canvas()->dropField("nosuch", px(TBandKind::MasterData, {0, 0}).toPoint());
  canvas()->dropField("name", px(TBandKind::MasterData, {50, 0}).toPoint());
  // Marks are listed as band-index and object-index pairs; the nosuch text is object 0 of band 2.
  EXPECT_EQ(canvas()->markedObjects(), QList<TObjectRef>({{2, 0}}));
  canvas()->setSelection({{2, 0}});
  // After the text is replaced with a column reference plus the Pages placeholder, nothing is
  // marked, so both kinds of name count as known.
  w->setSelectedText("[id] of [Pages]");
  EXPECT_TRUE(canvas()->markedObjects().isEmpty());
  // Only when REPORT_SHOTS names a folder: the window, with one marked text, is saved there as an
  // image.
  if (!qEnvironmentVariableIsEmpty("REPORT_SHOTS")) {
    w->acAddAllFields->trigger();
    canvas()->dropField("nosuch", px(TBandKind::MasterData, {120, 0}).toPoint());
    QApplication::processEvents();
    w->grab().save(qEnvironmentVariable("REPORT_SHOTS") + "/designer.png");
  }
}

TEST_F(Designer, PanelsChangeTheSelectedTextAndThePage) {
  w->acAddAllFields->trigger();
  // Both texts are selected, and each panel change applies to both.
  canvas()->setSelection({{2, 0}, {2, 1}});
  w->setSelectedFont("DejaVu Serif", 12, true, true);
  w->setSelectedAlign(THAlign::Right);
  w->setSelectedFrame(true);
  for (const TReportObject& o : objects(TBandKind::MasterData)) {
    EXPECT_EQ(o.fontFamily, "DejaVu Serif");
    EXPECT_TRUE(o.bold && o.italic && o.frame);
    EXPECT_EQ(o.align, THAlign::Right);
  }
  // setPage reports whether the page was taken; Letter landscape is 279.4 mm wide.
  EXPECT_TRUE(w->setPage("Letter", true, 15, 10, 15, 10));
  EXPECT_DOUBLE_EQ(w->reportTemplate().page.width, 279.4);
  w->setBandHeight(TBandKind::MasterData, 180);
  // A5 landscape is 148 mm tall, less than the 180 mm data band alone. The page is refused and
  // Letter stays.
  EXPECT_FALSE(w->setPage("A5", true, 10, 10, 10, 10));  // the bands would not fit
  EXPECT_EQ(w->reportTemplate().page.size, "Letter");
}

TEST_F(Designer, SaveAndTheQuestionOnClosing) {
  w->acAddAllFields->trigger();
  key(w.get(), Qt::Key_S, Qt::ControlModifier);  // the shortcut may not reach an offscreen window
  // Save also runs through the action, so the test does not depend on the shortcut arriving.
  w->acSave->trigger();
  // After saving, the disk and the window hold the same template, and modified is cleared.
  EXPECT_EQ(onDisk(), w->reportTemplate());
  EXPECT_FALSE(w->modified());

  w->acDelete->setEnabled(true);
  canvas()->setSelection({{2, 0}});
  w->deleteSelection();
  // Cancel: reject keeps the window open, and the only question asked is the save question with
  // Yes, No and Cancel.
  prompter.answer(TAnswer::Cancel);
  w->reject();
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(prompter.questions(), QStringList({"Save changes to the layout of report \"sales\"?"}));
  EXPECT_EQ(prompter.questionButtons.back(), TQuestionButtons::YesNoCancel);

  // No closes without saving, so the file still holds both texts.
  prompter.answer(TAnswer::No);
  w->reject();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(onDisk().band(TBandKind::MasterData).objects.size(), 2);

  w->show();
  // The window is shown again with the deletion still pending. Yes saves the one-text layout
  // before closing.
  prompter.answer(TAnswer::Yes);
  w->reject();
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(onDisk().band(TBandKind::MasterData).objects.size(), 1);
}

TEST(DesignReport, DamagedTemplateStartsAfreshWhenTheUserAgrees) {
  QTemporaryDir dir;
  const QString file = dir.filePath("local.shop.reports.q1.v2.fr3");
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first 100 bytes of a valid file, which makes a truncated template.
  f.write(TReportTemplate::blank().toXml().left(100));
  f.close();
  const TFakeReportData d = TFakeReportData::numbered(3);
  ScriptedPrompter prompter;
  // Yes answers the question whether to start afresh.
  prompter.answer(TAnswer::Yes);
  QString seen;
  QObject context;
  // DesignReport shows the designer modally and only returns once it closes. This queued timer
  // records the active modal window's class and rejects it. Because context owns the callback, it
  // never runs after context is destroyed.
  QTimer::singleShot(200, &context, [&] {
    if (QWidget* m = QApplication::activeModalWidget()) {
      seen = QString::fromLatin1(m->metaObject()->className());
      static_cast<QDialog*>(m)->reject();
    }
  });
  DesignReport(nullptr, file, "q1.v2", d, prompter);
  // Exactly one question is asked, and it names both the file and the truncation.
  ASSERT_EQ(prompter.questions().size(), 1);
  EXPECT_TRUE(prompter.questions()[0].contains("truncated"));
  EXPECT_TRUE(prompter.questions()[0].contains(file));
  EXPECT_EQ(seen, "Reports::TfrmReportDesign");
  // The damaged file is kept beside the new one under ".unreadable", and a loadable template
  // replaces it.
  EXPECT_TRUE(QFile::exists(file + ".unreadable"));
  TReportTemplate t;
  EXPECT_TRUE(TReportTemplate::load(file, t, nullptr));
}
