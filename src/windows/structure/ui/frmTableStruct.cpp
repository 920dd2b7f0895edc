/*
 * Shows a table's structure in an MDI child window. A TStructureEditor holds the connection, loads
 * the structure and runs the commands; this window shows the result through a read-only
 * TStructureModel and turns left-button releases into a context menu. The editor is given
 * callbacks for a single-field dialog and a field-list dialog, so its commands ask the user
 * through windows parented here. Each loaded signal refills the model, sizes the columns and grows
 * the MDI frame to fit. A release first tells the editor which cell or header was hit; only then
 * is the menu filtered by the editor's menuEntries.
 */
#include "windows/structure/ui/frmTableStruct.h"

#include "db/MyConnection.h"
#include "app/ui/Icons.h"
#include "windows/structure/ui/frmField.h"
#include "windows/structure/ui/frmFields.h"

#include <QAction>
#include <QDateTime>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

TfrmTableStruct::TfrmTableStruct(TMyConnection* conn, const QString& database, const QString& table, QWidget* parent)
    : TObjectWindow(TWindowKind::Other, parent), editor_(conn, database, table) {
  setObjectName(QStringLiteral("frmTableStruct"));
  // The editor calls these when a command needs input; each returns nullopt on cancel.
  editor_.fieldDialog = [this] { return TableStruct::TfrmField::Ask(this); };
  editor_.fieldsDialog = [this](const QString& caption, const QList<TStructureRow>& rows) {
    return TfrmFields::Ask(caption, rows, this);
  };
  createActions();

  toolbar_ = new QToolBar(this);
  toolbar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  toolbar_->setIconSize(QSize(16, 16));
  toolbar_->addAction(acAddField);
  toolbar_->addAction(acDropField);
  toolbar_->addAction(acRenameField);
  toolbar_->addSeparator();
  toolbar_->addAction(acPrint);

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("grStruct"));
  grid_->setModel(&model_);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSortingEnabled(false);
  grid_->verticalHeader()->hide();
  grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 8);
  grid_->horizontalHeader()->setSectionsClickable(true);
  grid_->horizontalHeader()->setHighlightSections(false);
  // Both viewports are filtered because mouse events arrive at the viewport widgets, not at the
  // view or the header themselves.
  grid_->viewport()->installEventFilter(this);
  grid_->horizontalHeader()->viewport()->installEventFilter(this);

  btnOk = new QPushButton(QStringLiteral("Ok"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  // Ok only closes the window and applies nothing of its own.
  connect(btnOk, &QPushButton::clicked, this, &QWidget::close);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  bottom->addWidget(btnOk);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 6);
  layout->setSpacing(4);
  layout->addWidget(toolbar_);
  layout->addWidget(grid_, 1);
  layout->addLayout(bottom);

  connect(&editor_, &TStructureEditor::loaded, this, &TfrmTableStruct::rebuildGrid);
  // busy(true) and busy(false) must come in pairs: each override pushed onto the application's
  // cursor stack needs exactly one restore.
  connect(&editor_, &TStructureEditor::busy, this, [](bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  });
  resize(820, 420);
}

void TfrmTableStruct::createActions() {
  pmStruct = new QMenu(this);
  // Creates an action that calls the given editor member function when triggered, and adds a
  // separate entry to pmStruct that forwards to that action.
  auto make = [this](QAction*& slot, const char* name, const QString& caption, const QString& icon,
                     void (TStructureEditor::*command)()) {
    slot = new QAction(caption, this);
    slot->setObjectName(QString::fromLatin1(name));
    if (!icon.isEmpty()) slot->setIcon(ActionIcon(icon));
    // The member-function pointer is captured by value and called on editor_, so each action runs
    // its own editor command.
    connect(slot, &QAction::triggered, this, [this, command] { (editor_.*command)(); });
    // The menu has entries of its own: hiding one never hides a toolbar button.
    QAction* entry = pmStruct->addAction(slot->icon(), caption);
    // Triggering the menu entry triggers the action, so the menu and the toolbar run the same
    // command.
    connect(entry, &QAction::triggered, slot, &QAction::trigger);
  };
  make(acAddField, "acAddField", QStringLiteral("Add field"), QStringLiteral("list-add"), &TStructureEditor::acAddFieldExecute);
  make(acDropField, "acDropField", QStringLiteral("Drop field"), QStringLiteral("list-remove"),
       &TStructureEditor::acDropFieldExecute);
  make(acRenameField, "acRenameField", QStringLiteral("Rename field"), QStringLiteral("document-edit"),
       &TStructureEditor::acRenameFieldExecute);
  // An empty icon name skips setIcon.
  make(acChangeType, "acChangeType", QStringLiteral("Change field type"), {}, &TStructureEditor::acChangeTypeExecute);
  make(acChangeDefault, "acChangeDefault", QStringLiteral("Change default value"), {},
       &TStructureEditor::acChangeDefaultExecute);
  make(acAddKey, "acAddKey", QStringLiteral("Add Key"), {}, &TStructureEditor::acAddKeyExecute);
  make(acDropKey, "acDropKey", QStringLiteral("Drop Key"), {}, &TStructureEditor::acDropKeyExecute);
  make(acAddUniqueKey, "acAddUniqueKey", QStringLiteral("Add Unique key"), {}, &TStructureEditor::acAddUniqueKeyExecute);
  make(acAddComplexKey, "acAddComplexKey", QStringLiteral("Add Complex key"), {},
       &TStructureEditor::acAddComplexKeyExecute);
  make(acAddPrimaryKey, "acAddPrimaryKey", QStringLiteral("Add Primary key"), {},
       &TStructureEditor::acAddPrimaryKeyExecute);
  make(acDropPrimaryKey, "acDropPrimaryKey", QStringLiteral("Drop Primary key"), {},
       &TStructureEditor::acDropPrimaryKeyExecute);
  make(acDropComplexKey, "acDropComplexKey", QStringLiteral("Drop Complex key"), {},
       &TStructureEditor::acDropComplexKeyExecute);
  make(acDropUniqueKey, "acDropUniqueKey", QStringLiteral("Drop Unique key"), {},
       &TStructureEditor::acDropUniqueKeyExecute);
  // Print is built outside make, so it has no entry in pmStruct and no editor command.
  acPrint = new QAction(ActionIcon(QStringLiteral("document-print")), QStringLiteral("Print"), this);
  acPrint->setObjectName(QStringLiteral("acPrint"));
  connect(acPrint, &QAction::triggered, this, &TfrmTableStruct::acPrintExecute);
}

void TfrmTableStruct::rebuildGrid() {
  // The model gets the editor's structure first, because the widths below read captions and cell
  // text from it.
  model_.setStructure(editor_.structure());
  QHeaderView* header = grid_->horizontalHeader();
  const QFontMetrics fm(header->font());
  for (int c = 0; c < model_.columnCount(); ++c) {
    // Every column starts at its caption width plus 24 pixels.
    int width = fm.horizontalAdvance(model_.structure().caption(c)) + 24;
    // The row-number column ignores its caption and is sized to four digits plus 8.
    if (c == TStructCol::RowNo) width = fm.horizontalAdvance(QStringLiteral("0000")) + 8;
    else if (!model_.structure().isCheckColumn(c)) {
      for (int r = 0; r < model_.rowCount(); ++r)
        width = std::max(width, fm.horizontalAdvance(model_.data(model_.index(r, c)).toString()) + 16);
      width = std::min(width, 320);
    }
    grid_->setColumnWidth(c, width);
  }
  // The frame grows to show the whole grid, as far as the main window's area allows.
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (sub && sub->mdiArea() && !sub->isMaximized()) {
    // The space the subwindow's frame takes around this widget, added back to the content size
    // below.
    const QSize frame = sub->size() - size();
    const QSize area = sub->mdiArea()->viewport()->size();
    // The frame never shrinks (expandedTo its current size) and never exceeds the MDI viewport
    // (boundedTo). For example, content of 900x500 with a 10x30 frame, in an 800x600 area and from
    // a smaller current frame, gives 800x530.
    const QSize wanted = (contentSize() + frame).expandedTo(sub->size()).boundedTo(area);
    // Moved in where it would stand out of the area.
    sub->move(std::max(0, std::min(sub->x(), area.width() - wanted.width())),
              std::max(0, std::min(sub->y(), area.height() - wanted.height())));
    // The position has been clamped to the area minus wanted, and wanted is bounded by the area,
    // so the resized frame lies inside the area.
    sub->resize(wanted);
  }
}

QSize TfrmTableStruct::contentSize() const {
  // Width is the view's frame on both sides, plus the sum of all column widths, plus 2.
  int width = 2 * grid_->frameWidth() + 2;
  for (int c = 0; c < model_.columnCount(); ++c) width += grid_->columnWidth(c);
  // At least three rows of height, so an empty or short table still gets a usable grid.
  const int rows = std::max(model_.rowCount(), 3);
  const int height = 2 * grid_->frameWidth() + grid_->horizontalHeader()->sizeHint().height() +
                     rows * grid_->verticalHeader()->defaultSectionSize() + 2;
  const QMargins m = layout()->contentsMargins();
  // Chrome covers everything in the vertical layout except the grid: the toolbar, the button row,
  // the two spacings between the three items, and the top and bottom margins.
  const int chrome = toolbar_->sizeHint().height() + btnOk->sizeHint().height() + 2 * layout()->spacing() + m.top() +
                     m.bottom();
  // Width never drops below the toolbar's preferred width plus 40, so the toolbar stays whole on
  // narrow tables.
  return QSize(std::max(width + m.left() + m.right(), toolbar_->sizeHint().width() + 40), height + chrome);
}

bool TfrmTableStruct::eventFilter(QObject* watched, QEvent* event) {
  // Only left-button releases are acted on; every event is still passed to the base filter
  // afterwards, so the view handles it as usual.
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* me = static_cast<QMouseEvent*>(event);
    if (me->button() == Qt::LeftButton) {
      // The local position is in the watched viewport's coordinates, which indexAt and
      // logicalIndexAt expect; the global position places the menu.
      const QPoint pos = me->position().toPoint();
      const QPoint global = me->globalPosition().toPoint();
      if (watched == grid_->viewport()) {
        const QModelIndex index = grid_->indexAt(pos);
        // A release over empty space below the rows gives an invalid index and opens nothing.
        if (index.isValid()) cellReleased(index.row(), index.column(), global);
      } else if (watched == grid_->horizontalHeader()->viewport()) {
        const int column = grid_->horizontalHeader()->logicalIndexAt(pos);
        if (column >= 0) headerReleased(column, global);
      }
    }
  }
  return TObjectWindow::eventFilter(watched, event);
}

void TfrmTableStruct::cellReleased(int row, int column, const QPoint& globalPos) {
  // The spot is handed to the editor before showMenu asks for menuEntries, so the entries are read
  // after this cell is known.
  editor_.clickCell(row, column);
  showMenu(globalPos);
}

void TfrmTableStruct::headerReleased(int column, const QPoint& globalPos) {
  editor_.clickHeader(column);
  showMenu(globalPos);
}

void TfrmTableStruct::showMenu(const QPoint& globalPos) {
  const QStringList entries = editor_.menuEntries();
  // Entries are matched by caption text, so the captions passed to make must equal the strings the
  // editor returns.
  for (QAction* a : pmStruct->actions()) a->setVisible(entries.contains(a->text()));
  // Visibility is updated even when the popup is switched off, so visibleMenuEntries reports what
  // would have been shown.
  if (entries.isEmpty() || !popupOnScreen) return;
  pmStruct->popup(globalPos);
}

QStringList TfrmTableStruct::visibleMenuEntries() const {
  QStringList out;
  for (QAction* a : pmStruct->actions())
    if (a->isVisible()) out << a->text();
  return out;
}

TGridPrintJob TfrmTableStruct::printJob() const {
  // A separate model with marks switched on is used, so the printed check cells show marks while
  // the on-screen model stays unchanged.
  printModel_.setMarks(true);
  printModel_.setStructure(editor_.structure());
  TGridPrintJob job;
  job.model = &printModel_;
  for (int c = 0; c < printModel_.columnCount(); ++c) {
    job.columns << c;
    // Print widths are the current on-screen column widths, so the printout follows the grid as
    // sized.
    job.widths << grid_->columnWidth(c);
  }
  job.caption = windowTitle();
  // Without a connection the job keeps its default footer.
  if (TMyConnection* conn = editor_.connection())
    job.footer = PrintFooterText(conn->username(), conn->server(), QDateTime::currentDateTime());
  job.logoPath = LogoPrintPath();
  return job;
}

void TfrmTableStruct::acPrintExecute() { ShowPrintPreview(printJob(), this); }
