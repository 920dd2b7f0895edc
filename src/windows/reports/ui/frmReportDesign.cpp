/*
 * Runs the layout designer around one template, tpl_, with the field list on the left, the canvas
 * in a scroll area and panels for page, band heights and the selected objects. Panel edits follow
 * one path: copy tpl_, change it, push the copy onto undo_ only if something changed, tell the
 * canvas, then refreshPanels rewrites every control from tpl_ and the selection. The canvas's own
 * edits come in through aboutToChange, which stores the template before the change, and changed.
 * saved_ keeps the state last written, and done asks about saving before the dialog closes.
 */
#include "windows/reports/ui/frmReportDesign.h"

#include "app/Prompt.h"
#include "app/ui/Icons.h"
#include "windows/reports/ReportData.h"
#include "windows/reports/ReportRenderer.h"
#include "windows/reports/ReportText.h"
#include "windows/reports/ui/ReportDesignCanvas.h"
#include "windows/reports/ui/frmReportPreview.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace Reports {

namespace {

// The page-size choices in combo order; refreshPanels appends a template's size that isn't among
// them.
const char* const kSizes[] = {"A4", "A3", "A5", "Letter", "Legal"};
const char* const kMarginNames[] = {"Left", "Top", "Right", "Bottom"};

// The data's columns, dragged into the sheet as fields.
class TFieldList : public QListWidget {
public:
  // Drag-only with single selection, so each drag carries exactly one column.
  explicit TFieldList(QWidget* parent) : QListWidget(parent) {
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::SingleSelection);
  }

protected:
  // Offering only the canvas's field format is what lets the canvas accept these drags.
  QStringList mimeTypes() const override { return {QString::fromLatin1(TReportDesignCanvas::kFieldMime)}; }
  QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override {
    auto* mime = new QMimeData;
    // Only the first item travels, as UTF-8 text; an empty drag yields a mime object with no field
    // data.
    if (!items.isEmpty()) mime->setData(TReportDesignCanvas::kFieldMime, items.first()->text().toUtf8());
    return mime;
  }
};

// With keyboard tracking off, valueChanged fires once the value is committed, so typing "12" is
// one edit rather than 1 and then 12.
QDoubleSpinBox* mmBox(QWidget* parent, double max) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(0, max);
  box->setDecimals(1);
  box->setSingleStep(1);
  box->setSuffix(QStringLiteral(" mm"));
  box->setKeyboardTracking(false);
  return box;
}

}  // namespace

// tpl_ and saved_ start equal, so a fresh dialog has nothing to save.
TfrmReportDesign::TfrmReportDesign(const TReportTemplate& tpl, const QString& templateFile, const QString& reportName,
                                   const TReportData& data, TPrompter& prompter, QWidget* parent)
    : QDialog(parent), tpl_(tpl), saved_(tpl), file_(templateFile), reportName_(reportName), data_(data),
      prompter_(prompter) {
  setWindowTitle(QStringLiteral("Design - %1").arg(reportName));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setModal(true);
  // Column names in the data's order; the field list and the canvas both use this list.
  for (int c = 0; c < data.columnCount(); ++c) columns_ << data.columnName(c);

  auto* bar = new QToolBar(this);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setIconSize(QSize(16, 16));
  acSave = bar->addAction(ActionIcon("document-save"), QStringLiteral("Save"));
  acSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  acUndo = bar->addAction(ActionIcon("edit-undo"), QStringLiteral("Undo"));
  acUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  bar->addSeparator();
  // The group is exclusive, so exactly one tool stays checked.
  auto* tools = new QActionGroup(this);
  acSelect = bar->addAction(QStringLiteral("Select"));
  acText = bar->addAction(QStringLiteral("Text"));
  acLine = bar->addAction(QStringLiteral("Line"));
  for (QAction* a : {acSelect, acText, acLine}) {
    a->setCheckable(true);
    tools->addAction(a);
  }
  acSelect->setChecked(true);
  bar->addSeparator();
  acAddAllFields = bar->addAction(ActionIcon("list-add"), QStringLiteral("Add all fields"));
  acDelete = bar->addAction(ActionIcon("list-remove"), QStringLiteral("Delete"));
  bar->addSeparator();
  acPreview = bar->addAction(ActionIcon("document-print-preview"), QStringLiteral("Preview"));
  bar->addSeparator();
  // Close goes through accept, and so through done and its save question.
  QAction* acClose = bar->addAction(ActionIcon("window-close"), QStringLiteral("Close"));

  // Left: the fields; middle: the sheet; right: page, bands and the selected text.
  auto* left = new QWidget(this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->setContentsMargins(6, 6, 0, 6);
  leftLayout->addWidget(new QLabel(QStringLiteral("Fields"), left));
  fields_ = new TFieldList(left);
  fields_->addItems(columns_);
  leftLayout->addWidget(fields_, 1);
  auto* hint = new QLabel(QStringLiteral("Drag a field into a band: in the page header it becomes the "
                                         "column's caption, elsewhere its value."),
                          left);
  hint->setWordWrap(true);
  leftLayout->addWidget(hint);

  // The canvas is handed tpl_ and edits it in place, so every change it makes is in the template
  // this dialog saves.
  canvas_ = new TReportDesignCanvas(tpl_, columns_, this);
  auto* scroll = new QScrollArea(this);
  scroll->setBackgroundRole(QPalette::Dark);
  scroll->setWidget(canvas_);
  scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

  auto* side = new QWidget(this);
  // buildPanels creates text_ and the other controls that refreshPanels and the editTextRequested
  // handler use, so it has to run first.
  buildPanels(side);

  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(scroll);
  split->addWidget(side);
  split->setStretchFactor(1, 1);
  split->setSizes({170, 860, 270});

  status_ = new QLabel(this);
  status_->setContentsMargins(8, 3, 8, 3);
  status_->setStyleSheet(QStringLiteral("color: #b01010"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(split, 1);
  layout->addWidget(status_);

  connect(acSave, &QAction::triggered, this, &TfrmReportDesign::save);
  connect(acUndo, &QAction::triggered, this, &TfrmReportDesign::undo);
  connect(acSelect, &QAction::triggered, this, [this] { canvas_->setTool(TReportDesignCanvas::Tool::Select); });
  connect(acText, &QAction::triggered, this, [this] { canvas_->setTool(TReportDesignCanvas::Tool::Text); });
  connect(acLine, &QAction::triggered, this, [this] { canvas_->setTool(TReportDesignCanvas::Tool::Line); });
  connect(acAddAllFields, &QAction::triggered, this, &TfrmReportDesign::addAllFields);
  connect(acDelete, &QAction::triggered, this, &TfrmReportDesign::deleteSelection);
  connect(acPreview, &QAction::triggered, this, &TfrmReportDesign::preview);
  connect(acClose, &QAction::triggered, this, &QDialog::accept);
  connect(canvas_, &TReportDesignCanvas::aboutToChange, this, &TfrmReportDesign::remember);
  connect(canvas_, &TReportDesignCanvas::changed, this, &TfrmReportDesign::afterChange);
  connect(canvas_, &TReportDesignCanvas::selectionChanged, this, &TfrmReportDesign::refreshPanels);
  // setChecked doesn't emit triggered, so syncing the buttons here doesn't call setTool again.
  connect(canvas_, &TReportDesignCanvas::toolChanged, this, [this] {
    const auto t = canvas_->tool();
    (t == TReportDesignCanvas::Tool::Text ? acText : t == TReportDesignCanvas::Tool::Line ? acLine : acSelect)
        ->setChecked(true);
  });
  // A request from the canvas puts the cursor in the Text box with its content selected for
  // replacing.
  connect(canvas_, &TReportDesignCanvas::editTextRequested, this, [this] {
    text_->setFocus();
    text_->selectAll();
  });

  resize(1300, 820);
  refreshPanels();
  // Focus starts on the canvas, so its key handling works at once.
  canvas_->setFocus();
}

TfrmReportDesign::~TfrmReportDesign() = default;

void TfrmReportDesign::buildPanels(QWidget* side) {
  auto* layout = new QVBoxLayout(side);
  layout->setContentsMargins(0, 6, 6, 6);

  auto* page = new QGroupBox(QStringLiteral("Page"), side);
  auto* pageForm = new QFormLayout(page);
  pageSize_ = new QComboBox(page);
  for (const char* s : kSizes) pageSize_->addItem(QString::fromLatin1(s));
  orientation_ = new QComboBox(page);
  orientation_->addItems({QStringLiteral("Portrait"), QStringLiteral("Landscape")});
  pageForm->addRow(QStringLiteral("Size"), pageSize_);
  pageForm->addRow(QStringLiteral("Orientation"), orientation_);
  // Margin boxes go Left, Top, Right, Bottom; refreshPanels and pageChanged read them in the same
  // order.
  for (int i = 0; i < 4; ++i) {
    margins_[i] = mmBox(page, 100);
    pageForm->addRow(QString::fromLatin1(kMarginNames[i]) + QStringLiteral(" margin"), margins_[i]);
  }
  layout->addWidget(page);

  auto* bands = new QGroupBox(QStringLiteral("Band heights"), side);
  auto* bandForm = new QFormLayout(bands);
  // The box's index is the band's TBandKind value, so bands follow the enum's order.
  for (int b = 0; b < kBandCount; ++b) {
    bandHeights_[b] = mmBox(bands, 1000);
    bandForm->addRow(QString::fromLatin1(BandName(static_cast<TBandKind>(b))), bandHeights_[b]);
    connect(bandHeights_[b], &QDoubleSpinBox::valueChanged, this,
            [this, b](double v) { setBandHeight(static_cast<TBandKind>(b), v); });
  }
  layout->addWidget(bands);

  objectBox_ = new QGroupBox(QStringLiteral("Selected text"), side);
  auto* objForm = new QFormLayout(objectBox_);
  text_ = new QLineEdit(objectBox_);
  text_->setPlaceholderText(QStringLiteral("[column], [Page], [Pages], [Date], [Time]"));
  font_ = new QFontComboBox(objectBox_);
  font_->setFontFilters(QFontComboBox::ScalableFonts);
  fontSize_ = new QDoubleSpinBox(objectBox_);
  fontSize_->setRange(4, 96);
  fontSize_->setDecimals(1);
  fontSize_->setSuffix(QStringLiteral(" pt"));
  fontSize_->setKeyboardTracking(false);
  bold_ = new QCheckBox(QStringLiteral("Bold"), objectBox_);
  italic_ = new QCheckBox(QStringLiteral("Italic"), objectBox_);
  frame_ = new QCheckBox(QStringLiteral("Frame"), objectBox_);
  auto* styles = new QHBoxLayout;
  styles->addWidget(bold_);
  styles->addWidget(italic_);
  styles->addWidget(frame_);
  align_ = new QComboBox(objectBox_);
  align_->addItems({QStringLiteral("Left"), QStringLiteral("Center"), QStringLiteral("Right")});
  lineWidth_ = mmBox(objectBox_, 10);
  lineWidth_->setDecimals(2);
  lineWidth_->setSingleStep(0.1);
  objForm->addRow(QStringLiteral("Text"), text_);
  objForm->addRow(QStringLiteral("Font"), font_);
  objForm->addRow(QStringLiteral("Size"), fontSize_);
  objForm->addRow(styles);
  objForm->addRow(QStringLiteral("Alignment"), align_);
  objForm->addRow(QStringLiteral("Line width"), lineWidth_);
  layout->addWidget(objectBox_);
  layout->addStretch(1);

  // Every page control sends the whole page; when setPage refuses, refreshPanels sets the controls
  // back to the template's page.
  auto pageChanged = [this] {
    if (!setPage(pageSize_->currentText(), orientation_->currentIndex() == 1, margins_[0]->value(),
                 margins_[1]->value(), margins_[2]->value(), margins_[3]->value()))
      refreshPanels();
  };
  connect(pageSize_, &QComboBox::currentIndexChanged, this, pageChanged);
  connect(orientation_, &QComboBox::currentIndexChanged, this, pageChanged);
  for (QDoubleSpinBox* m : margins_) connect(m, &QDoubleSpinBox::valueChanged, this, pageChanged);
  // textEdited fires for typing only, not for setText, so refreshing the panel makes no edit.
  connect(text_, &QLineEdit::textEdited, this, &TfrmReportDesign::setSelectedText);
  // Font, size, bold and italic always go together, taken from the panel's current state.
  auto fontChanged = [this] {
    setSelectedFont(font_->currentFont().family(), fontSize_->value(), bold_->isChecked(), italic_->isChecked());
  };
  connect(font_, &QFontComboBox::currentFontChanged, this, fontChanged);
  connect(fontSize_, &QDoubleSpinBox::valueChanged, this, fontChanged);
  connect(bold_, &QCheckBox::toggled, this, fontChanged);
  connect(italic_, &QCheckBox::toggled, this, fontChanged);
  connect(frame_, &QCheckBox::toggled, this, &TfrmReportDesign::setSelectedFrame);
  // Indices 0, 1, 2 map to Left, Center, Right; refreshPanels sets the index by casting the align
  // value, so THAlign's values have to keep this order.
  connect(align_, &QComboBox::currentIndexChanged, this,
          [this](int i) { setSelectedAlign(i == 1 ? THAlign::Center : i == 2 ? THAlign::Right : THAlign::Left); });
  connect(lineWidth_, &QDoubleSpinBox::valueChanged, this, [this](double w) {
    // Unlike text and font, the line width is set on every selected object, texts included.
    changeSelected(QStringLiteral("line width"), [w](TReportObject& o) { o.lineWidth = w; });
  });
}

void TfrmReportDesign::remember(const QString& key) { undo_.push(tpl_, key); }

void TfrmReportDesign::afterChange() {
  refreshPanels();
  canvas_->update();
}

void TfrmReportDesign::refreshPanels() {
  // The blockers live until the function returns, so none of the values set below emits a signal
  // and starts an edit.
  std::vector<std::unique_ptr<QSignalBlocker>> blocks;
  for (QObject* o : std::initializer_list<QObject*>{pageSize_, orientation_, margins_[0], margins_[1], margins_[2],
                                                     margins_[3], bandHeights_[0], bandHeights_[1], bandHeights_[2],
                                                     bandHeights_[3], text_, font_, fontSize_, bold_, italic_, frame_,
                                                     align_, lineWidth_})
    blocks.push_back(std::make_unique<QSignalBlocker>(o));
  // A size missing from the list is appended so the combo can show it.
  const int size = pageSize_->findText(tpl_.page.size);
  if (size < 0 && pageSize_->findText(tpl_.page.size) < 0) pageSize_->addItem(tpl_.page.size);
  pageSize_->setCurrentIndex(pageSize_->findText(tpl_.page.size));
  orientation_->setCurrentIndex(tpl_.page.landscape ? 1 : 0);
  const double m[] = {tpl_.page.left, tpl_.page.top, tpl_.page.right, tpl_.page.bottom};
  for (int i = 0; i < 4; ++i) margins_[i]->setValue(m[i]);
  for (int b = 0; b < kBandCount; ++b) {
    const TBandKind kind = static_cast<TBandKind>(b);
    // The range goes first; setting the value under the previous range could clamp it. The upper
    // bound depends on the template.
    bandHeights_[b]->setRange(MinBandHeight(kind), MaxBandHeight(tpl_, kind));
    bandHeights_[b]->setValue(tpl_.bands[b].height);
  }

  const QList<TObjectRef>& sel = canvas_->selection();
  // The first selected object fills the controls; others may differ from what is shown.
  const TReportObject* first = sel.isEmpty() ? nullptr : ObjectAt(tpl_, sel.first());
  bool anyText = false, anyLine = false;
  for (const TObjectRef& r : sel)
    if (const TReportObject* o = ObjectAt(tpl_, r)) (o->isLine() ? anyLine : anyText) = true;
  objectBox_->setEnabled(first != nullptr);
  // The title says line only when every selected object is a line.
  objectBox_->setTitle(anyLine && !anyText ? QStringLiteral("Selected line") : QStringLiteral("Selected text"));
  // The text controls follow whether any text is selected; the line width box stays enabled with
  // any selection.
  for (QWidget* w : std::initializer_list<QWidget*>{text_, font_, fontSize_, bold_, italic_, align_})
    w->setEnabled(anyText);
  frame_->setEnabled(anyText);
  if (first) {
    text_->setText(first->isLine() ? QString() : first->text);
    font_->setCurrentFont(QFont(first->fontFamily));
    fontSize_->setValue(first->fontSize);
    bold_->setChecked(first->bold);
    italic_->setChecked(first->italic);
    frame_->setChecked(first->frame);
    align_->setCurrentIndex(static_cast<int>(first->align));
    lineWidth_->setValue(first->lineWidth);
  } else {  // what a new text gets
    const TReportObject fresh;
    text_->clear();
    font_->setCurrentFont(QFont(fresh.fontFamily));
    fontSize_->setValue(fresh.fontSize);
    bold_->setChecked(false);
    italic_->setChecked(false);
    frame_->setChecked(false);
    align_->setCurrentIndex(0);
    lineWidth_->setValue(fresh.lineWidth);
  }
  acDelete->setEnabled(!sel.isEmpty());
  acUndo->setEnabled(undo_.canUndo());
  setWindowTitle(QStringLiteral("Design - %1%2").arg(reportName_, modified() ? QStringLiteral(" *") : QString()));

  // Each unknown name is listed once, bracketed: two texts using [Qty] give "[Qty]" once.
  QStringList unknown;
  for (const TObjectRef& r : canvas_->markedObjects())
    for (const QString& name : UnknownPlaceholders(ObjectAt(tpl_, r)->text, columns_))
      if (!unknown.contains("[" + name + "]")) unknown << "[" + name + "]";
  status_->setText(unknown.isEmpty() ? QString()
                                     : QStringLiteral("Marked in red: %1 name no column of the report's data and "
                                                      "print empty.")
                                           .arg(unknown.join(", ")));
  status_->setVisible(!unknown.isEmpty());
}

template <typename F>
void TfrmReportDesign::changeSelected(const QString& key, F change) {
  const QList<TObjectRef>& sel = canvas_->selection();
  if (sel.isEmpty()) return;
  // A change that alters nothing, such as ticking Bold on a text already bold, pushes no undo
  // step.
  TReportTemplate before = tpl_;
  for (const TObjectRef& r : sel)
    if (TReportObject* o = ObjectAt(tpl_, r)) change(*o);
  if (tpl_ == before) return;
  // The key names the property and the selection, so typing into one text is one undo step.
  QString who;
  // The selection's refs are appended as band.index: a text at band 0, index 2 gives the key "text
  // 0.2".
  for (const TObjectRef& r : sel) who += QStringLiteral(" %1.%2").arg(r.band).arg(r.index);
  undo_.push(before, key + who);
  canvas_->update();
  refreshPanels();
}

void TfrmReportDesign::setSelectedText(const QString& text) {
  changeSelected(QStringLiteral("text"), [&](TReportObject& o) {
    // Lines have no text to change and are skipped.
    if (!o.isLine()) o.text = text;
  });
}

void TfrmReportDesign::setSelectedFont(const QString& family, double size, bool bold, bool italic) {
  changeSelected(QStringLiteral("font"), [&](TReportObject& o) {
    // Lines keep their font settings.
    if (o.isLine()) return;
    o.fontFamily = family;
    o.fontSize = size;
    o.bold = bold;
    o.italic = italic;
  });
}

void TfrmReportDesign::setSelectedAlign(THAlign align) {
  // Alignment is applied to every selected object, lines too.
  changeSelected(QStringLiteral("align"), [&](TReportObject& o) { o.align = align; });
}

void TfrmReportDesign::setSelectedFrame(bool frame) {
  changeSelected(QStringLiteral("frame"), [&](TReportObject& o) {
    if (!o.isLine()) o.frame = frame;
  });
}

bool TfrmReportDesign::setPage(const QString& size, bool landscape, double left, double top, double right,
                               double bottom) {
  TReportPage page = tpl_.page;
  // An unknown size name fails here, before anything changes.
  if (!page.setSize(size, landscape)) return false;
  page.left = left;
  page.top = top;
  page.right = right;
  page.bottom = bottom;
  // An unchanged page counts as success and pushes no undo step.
  if (page == tpl_.page) return true;
  const TReportTemplate before = tpl_;
  // When SetPage refuses, no undo step is pushed and the status strip explains.
  if (!SetPage(tpl_, page)) {
    status_->setText(QStringLiteral("The bands don't fit on that page: make them lower first."));
    status_->setVisible(true);
    return false;
  }
  undo_.push(before, QStringLiteral("page"));
  // The canvas resizes and repaints for the new page.
  canvas_->templateChanged();
  refreshPanels();
  return true;
}

void TfrmReportDesign::setBandHeight(TBandKind kind, double mm) {
  const TReportTemplate before = tpl_;
  SetBandHeight(tpl_, kind, mm);
  // When SetBandHeight leaves the template as it was, the box is refreshed to show the height the
  // template kept.
  if (tpl_ == before) {
    refreshPanels();
    return;
  }
  // The key carries the band's number, for example "band 2".
  undo_.push(before, QStringLiteral("band %1").arg(static_cast<int>(kind)));
  canvas_->templateChanged();
  refreshPanels();
}

void TfrmReportDesign::addAllFields() {
  if (columns_.isEmpty()) return;
  undo_.push(tpl_);
  AddAllFields(tpl_, columns_);
  canvas_->templateChanged();
  refreshPanels();
}

void TfrmReportDesign::deleteSelection() {
  if (canvas_->selection().isEmpty()) return;
  undo_.push(tpl_);
  DeleteObjects(tpl_, canvas_->selection());
  // The refs name band and index positions, which no longer hold the deleted objects, so the
  // selection is cleared.
  canvas_->setSelection({});
  canvas_->templateChanged();
  refreshPanels();
}

void TfrmReportDesign::undo() {
  if (!undo_.canUndo()) return;
  // The template goes back to the state stored with the last step, and the canvas and panels
  // follow it.
  tpl_ = undo_.pop();
  canvas_->templateChanged();
  refreshPanels();
}

bool TfrmReportDesign::save() {
  QString error;
  // On a failed write the error is shown and saved_ stays as it was, so the layout still counts as
  // modified.
  if (!tpl_.save(file_, &error)) {
    prompter_.message(error, TMsgKind::Error);
    return false;
  }
  saved_ = tpl_;
  undo_.breakMerge();
  refreshPanels();
  return true;
}

void TfrmReportDesign::preview() {
  // The preview shows the current template, unsaved changes included.
  const TReportRenderer renderer(tpl_, data_, reportName_);
  TfrmReportPreview preview(renderer, reportName_, prompter_, this);
  preview.exec();
}

void TfrmReportDesign::done(int result) {
  if (modified()) {
    // Yes closes only after a successful save, No closes without saving, and Cancel or any other
    // answer keeps the designer open.
    switch (prompter_.question(QStringLiteral("Save changes to the layout of report \"%1\"?").arg(reportName_),
                               TQuestionButtons::YesNoCancel)) {
      case TAnswer::Yes:
        if (!save()) return;
        break;
      case TAnswer::No: break;
      default: return;
    }
  }
  // Every way of closing the dialog, Close and accept included, reaches this point only past the
  // question above.
  QDialog::done(result);
}

}  // namespace Reports
