/*
 * Runs one design window: the actions, menus, toolbar, zoomable canvas and status bar, plus the
 * commands behind them. The design itself lives in design_ (tables and links). items_ and
 * linkItems_ hold the canvas items drawn for it, and linkItems_[i] always draws design_.Links[i].
 * Each change to the design sets modified_, which decides whether closing asks to save. A design
 * that was read only partly records its name in protectedName_, and Save and Save As refuse to
 * write over that name. Tables reach the canvas through AddTable, which adds to the design and the
 * canvas, or through addTableItem, which only adds the item.
 */
#include "designer/ui/frmDBDesigner.h"

#include "tree/MainState.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "dialogs/ui/AboutBox.h"
#include "designer/DesignPasswords.h"
#include "designer/ServerStructure.h"
#include "designer/StructureRows.h"
#include "designer/ui/DesignScene.h"
#include "designer/ui/DesignTableItem.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/frmDBTableStruct.h"
#include "tree/Nodes.h"
#include "tree/TreeOps.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// An empty icon name gives an action with no icon. Otherwise the icon comes from the desktop theme
// by that name.
QAction* MakeAction(QWidget* owner, const char* name, const QString& caption, const QString& icon = {}) {
  auto* a = new QAction(caption, owner);
  a->setObjectName(QLatin1String(name));
  if (!icon.isEmpty()) a->setIcon(QIcon::fromTheme(icon));
  return a;
}

// The height a table window gets for its rows when it is added (at most 20 rows shown).
int FittingHeight(const TDesignTable& t) {
  // Row counts are clamped to 1..20. For example, 3 rows give 18 + 18*4 + 18 + 4 = 112, 0 rows
  // count as 1 and give 76, and 50 rows count as 20 and give 418. The extra row is room for the
  // header.
  const int rows = std::clamp(t.mdStruct.rowCount(), 1, 20);
  return TDesignTableItem::kTitleHeight + TDesignTableItem::kRowHeight * (rows + 1) + TDesignTableItem::kStripHeight + 4;
}

// A table of the design for the login in v, numbered and with the design's engine.
std::shared_ptr<TDesignTable> NewDesignTable(TDesign& design, const TConnectionValues& v) {
  auto t = std::make_shared<TDesignTable>();
  t->TableName = v.Name;
  t->TableHost = v.Host;
  t->TableDatabase = v.Database;
  t->TableUser = v.User;
  t->TablePassword = v.Password;
  t->TablePort = v.Port;
  // NextTableNumber supplies the identifier that links and FindTableWindow use to find this table.
  t->TableIdentifier = design.NextTableNumber();
  t->TableStorage = design.StorageEngine;
  return t;
}

}  // namespace

TfrmDBDesigner::TfrmDBDesigner(TMainState& state, QWidget* parent)
    : TObjectWindow(TWindowKind::Design, parent), state_(state), tmpConn_(std::make_unique<TMyConnection>()) {
  setObjectName(QStringLiteral("frmDBDesigner"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  acSave = MakeAction(this, "acSave", QStringLiteral("Save DB design"), QStringLiteral("document-save"));
  // WidgetWithChildrenShortcut limits Ctrl+S to this window while focus is inside it, so several
  // open designer windows do not compete for the key.
  acSave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  acSave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  acSaveAs = MakeAction(this, "acSaveAs", QStringLiteral("Save DB design as..."), QStringLiteral("document-save-as"));
  acProperties = MakeAction(this, "acProperties", QStringLiteral("Properties"), QStringLiteral("document-properties"));
  acExit = MakeAction(this, "acExit", QStringLiteral("Exit"), QStringLiteral("window-close"));
  acAbout = MakeAction(this, "acAbout", QStringLiteral("About Drafton"), QStringLiteral("help-about"));
  acAddTable = MakeAction(this, "acAddTable", QStringLiteral("Add table"), QStringLiteral("list-add"));
  acAddTable->setToolTip(QStringLiteral("Add table into DB design"));
  acSynchronize = MakeAction(this, "acSynchronize", QStringLiteral("Synchronize"), QStringLiteral("view-refresh"));
  acSynchronize->setToolTip(QStringLiteral("Synchronize DB design"));
  acRemoveLink = MakeAction(this, "acRemoveLink", QStringLiteral("Remove link"));
  acExportPicture = MakeAction(this, "acExportPicture", QStringLiteral("Export picture..."), QStringLiteral("image-x-generic"));
  acPrint = MakeAction(this, "acPrint", QStringLiteral("Print..."), QStringLiteral("document-print"));
  acZoomIn = MakeAction(this, "acZoomIn", QStringLiteral("Zoom in"), QStringLiteral("zoom-in"));
  // Ctrl+= is added because on many keyboards the plus sign needs Shift.
  acZoomIn->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
  acZoomOut = MakeAction(this, "acZoomOut", QStringLiteral("Zoom out"), QStringLiteral("zoom-out"));
  acZoomOut->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
  acZoomReset = MakeAction(this, "acZoomReset", QStringLiteral("Actual size"), QStringLiteral("zoom-original"));
  acZoomReset->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
  acZoomFit = MakeAction(this, "acZoomFit", QStringLiteral("Fit"), QStringLiteral("zoom-fit-best"));
  for (QAction* a : {acZoomIn, acZoomOut, acZoomReset}) a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  // The actions are added to the window itself so their shortcuts work wherever focus is in the
  // window, not only through the menu bar.
  addActions({acSave, acZoomIn, acZoomOut, acZoomReset});

  auto* bar = new QMenuBar;
  QMenu* file = bar->addMenu(QStringLiteral("File"));
  file->addActions({acSave, acSaveAs, acProperties});
  file->addSeparator();
  file->addActions({acExportPicture, acPrint});
  file->addSeparator();
  file->addAction(acExit);
  QMenu* viewMenu = bar->addMenu(QStringLiteral("View"));
  viewMenu->addActions({acZoomIn, acZoomOut, acZoomReset, acZoomFit});
  bar->addMenu(QStringLiteral("Help"))->addAction(acAbout);
  layout->setMenuBar(bar);

  auto* tools = new QToolBar;
  tools->setIconSize(QSize(16, 16));
  tools->addActions({acAddTable, acSynchronize});
  tools->addSeparator();
  tools->addActions({acZoomOut, acZoomIn, acZoomFit});
  layout->addWidget(tools);

  scene = new TDesignScene(this);
  // The scene starts as a 1x1 rectangle at the origin, and growCanvas enlarges it as tables
  // arrive.
  scene->setSceneRect(QRectF(0, 0, 1, 1));
  view = new TDesignView(scene);
  view->setObjectName(QStringLiteral("view"));
  view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  view->setBackgroundBrush(Qt::white);
  view->setRenderHint(QPainter::Antialiasing, false);
  view->setViewportUpdateMode(QGraphicsView::SmartViewportUpdate);
  view->setAcceptDrops(true);
  view->setMouseTracking(true);
  layout->addWidget(view, 1);

  auto* status = new QStatusBar;
  stbLink = new QLabel;
  stbLink->setObjectName(QStringLiteral("stbLink"));
  status->addWidget(stbLink, 1);
  status->setSizeGripEnabled(false);
  layout->addWidget(status);

  pmCanvas_ = new QMenu(this);
  pmCanvas_->addAction(acRemoveLink);
  // Remove link starts hidden in the canvas menu.
  acRemoveLink->setVisible(false);

  connect(acSave, &QAction::triggered, this, &TfrmDBDesigner::acSaveExecute);
  connect(acSaveAs, &QAction::triggered, this, &TfrmDBDesigner::acSaveAsExecute);
  connect(acProperties, &QAction::triggered, this, &TfrmDBDesigner::acPropertiesExecute);
  connect(acExit, &QAction::triggered, this, &QWidget::close);
  connect(acAbout, &QAction::triggered, this, &TfrmDBDesigner::acAboutExecute);
  connect(acAddTable, &QAction::triggered, this, &TfrmDBDesigner::acAddTableExecute);
  connect(acSynchronize, &QAction::triggered, this, [this] { Synchronize(nullptr); });
  connect(acRemoveLink, &QAction::triggered, this, &TfrmDBDesigner::acRemoveLinkExecute);
  connect(acExportPicture, &QAction::triggered, this, &TfrmDBDesigner::acExportPictureExecute);
  connect(acPrint, &QAction::triggered, this, &TfrmDBDesigner::acPrintExecute);
  connect(acZoomIn, &QAction::triggered, view, &TDesignView::zoomIn);
  connect(acZoomOut, &QAction::triggered, view, &TDesignView::zoomOut);
  connect(acZoomReset, &QAction::triggered, view, [this] { view->setZoom(100); });
  connect(acZoomFit, &QAction::triggered, view, &TDesignView::fitAll);

  // Maps a drag's MIME payload, a node path under kNodeMime, back to the tree item it names. The
  // result is null when the path matches no node.
  resolveDrag_ = [this](const QMimeData* mime) -> TTreeItem* {
    return FindNodeByPath(state_.tree(), QString::fromUtf8(mime->data(QLatin1String(kNodeMime))));
  };
  resize(900, 600);
}

TfrmDBDesigner::~TfrmDBDesigner() = default;

// ---- the design

void TfrmDBDesigner::setNewDesign(const TDesign& design) {
  // The settings of the given design are kept, but its tables and links are dropped, so the new
  // design starts with an empty canvas and counts as unchanged.
  clearCanvas();
  design_ = design;
  design_.Tables.clear();
  design_.Links.clear();
  modified_ = false;
}

// scene->clear() deletes the items in the scene, so the lists and drag pointers that refer to them
// are reset first and nothing is left pointing at deleted items.
void TfrmDBDesigner::clearCanvas() {
  dragLine_ = nullptr;
  dragSource_ = nullptr;
  markedLink_ = -1;
  linkItems_.clear();
  items_.clear();
  scene->clear();
  scene->setSceneRect(QRectF(0, 0, 1, 1));
}

TDesignLoadResult TfrmDBDesigner::LoadDesignFile(const QString& path) {
  clearCanvas();
  TDesign loaded;
  const TDesignLoadResult result = ::LoadDesign(path, loaded);
  // Passwords are filled from the keyring before any table item is built from the loaded tables.
  ReadPasswordsFromKeyring(loaded);
  design_ = std::move(loaded);
  for (const auto& t : design_.Tables) addTableItem(t);
  for (int i = 0; i < design_.Links.size(); ++i) addLinkItem(i);
  // Only a full load clears modified_. NoLinkFile leaves it as it was, and the other two outcomes
  // report an error but still keep whatever was read.
  switch (result.outcome) {
    case TDesignLoadResult::Loaded: modified_ = false; break;
    case TDesignLoadResult::NoLinkFile: break;
    case TDesignLoadResult::SettingsMissing:
      ShowError(QStringLiteral("Error!\r\n\r\nCan't load Draftset file!"));
      break;
    case TDesignLoadResult::Stopped:
      ShowError(QStringLiteral("Error!\r\n\r\nCan't load the design completely:\r\n") + result.error);
      break;
  }
  // Remembering the name makes Save go through Save As, and Save As refuses this name in any
  // letter case.
  if (result.incomplete()) protectedName_ = design_.Name;
  return result;
}

bool TfrmDBDesigner::saveTo(const QString& name) {
  // The save writes a renamed copy, so design_ keeps its old name and modified_ if the folder or
  // the save fails. Only success renames the design and clears modified_.
  TDesign d = design_;
  d.Name = name;
  QString error;
  if (!CreateFolderPath(DesignsFolder())) {
    ShowError(QStringLiteral("Error! Can't create a folder!"));
    return false;
  }
  if (!::SaveDesign(d, DesignsFolder() + name, &error, SavePasswordToKeyring)) {
    ShowError(QStringLiteral("Error!\r\n\r\n") + error);
    return false;
  }
  design_.Name = name;
  modified_ = false;
  return true;
}

bool TfrmDBDesigner::acSaveExecute() {
  // For a protected design, Save becomes Save As. Its result is returned, which lets CloseQuery
  // know whether the save happened.
  if (protectsFiles()) {
    ShowMessage(QStringLiteral("The design [%1] was not read completely from its files, so it is not saved over "
                               "them. Save it under another name.").arg(design_.Name));
    return acSaveAsExecute();
  }
  return saveTo(design_.Name);
}

bool TfrmDBDesigner::acSaveAsExecute() {
  TTextInputRequest request;
  request.caption = QStringLiteral("New DB design name...");
  // Proposes the current name with _1 appended, for example shop becomes shop_1.
  request.value = design_.Name + QStringLiteral("_1");
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted) return false;
  QString why;
  if (!IsValidDesignName(answer.value, &why)) {
    ShowError(QStringLiteral("Error!\r\n\r\n") + why);
    return false;
  }
  // The comparison ignores case, so with protectedName_ set to Shop, the answer shop is refused
  // too.
  if (!protectedName_.isEmpty() && answer.value.compare(protectedName_, Qt::CaseInsensitive) == 0) {
    ShowError(QStringLiteral("Error!\r\n\r\nThe design [%1] was not read completely; choose another name.").arg(answer.value));
    return false;
  }
  if (!saveTo(answer.value)) return false;
  setWindowTitle(CaptionFor(design_.Name));
  return true;
}

// Closing goes on only if nothing changed, if the user chooses not to save, or if the chosen save
// succeeds. Cancel and a failed save keep the window open.
bool TfrmDBDesigner::CloseQuery() {
  if (!modified_) return true;
  switch (prompter().question(QStringLiteral("Do you want to save changes in [") + design_.Name + QStringLiteral("] design?"),
                              TQuestionButtons::YesNoCancel)) {
    case TAnswer::Yes: return acSaveExecute();
    case TAnswer::No: return true;
    default: return false;
  }
}

void TfrmDBDesigner::acPropertiesExecute() {
  // The dialog writes straight into design_. Its callback marks the design modified on each Ok or
  // Apply.
  TfrmDBProperties dialog(design_, [this] { modified_ = true; }, this);
  RunDesignerDialog(dialog);
}

void TfrmDBDesigner::acAboutExecute() {
  TAboutBox about(this);
  about.setWindowTitle(QStringLiteral("About Drafton"));
  RunDesignerDialog(about);
}

// ---- tables

QList<TDesignTableItem*> TfrmDBDesigner::tableItems() const { return items_; }

// A linear search that returns the first item with that identifier, or null.
TDesignTableItem* TfrmDBDesigner::FindTableWindow(int identifier) const {
  for (TDesignTableItem* item : items_)
    if (item->identifier() == identifier) return item;
  return nullptr;
}

TDesignTableItem* TfrmDBDesigner::AddTable(std::shared_ptr<TDesignTable> table) {
  design_.Tables.push_back(table);
  return addTableItem(std::move(table));
}

TDesignTableItem* TfrmDBDesigner::addTableItem(std::shared_ptr<TDesignTable> table) {
  auto* item = new TDesignTableItem(this, std::move(table));
  items_.append(item);
  // Each new item gets a Z value above every earlier one, so the newest table is drawn on top.
  item->setZValue(++topZ_);
  scene->addItem(item);
  // Moving or resizing a table redraws its links and may enlarge the canvas.
  connect(item, &TDesignTableItem::geometryChanged, this, [this](TDesignTableItem* i) {
    updateLinksOf(i->identifier());
    growCanvas(i);
  });
  growCanvas(item);
  return item;
}

// Example: a table at (1000, 500) sized 220x112 wants the rectangle from 0,0 to 1620,912. The
// scene rectangle is only ever united with that rectangle, never replaced by a smaller one.
void TfrmDBDesigner::growCanvas(TDesignTableItem* item) {
  // The canvas starts at (0, 0) and grows with the tables (never shrinks while the window is
  // open), with room to move a table further right and down.
  const QRectF wanted = QRectF(0, 0, 1, 1).united(item->tableRect().adjusted(0, 0, 400, 300));
  if (!scene->sceneRect().contains(wanted)) scene->setSceneRect(scene->sceneRect().united(wanted));
}

void TfrmDBDesigner::RemoveTable(int identifier) {
  // Loops until no item has the identifier, so every item sharing it is removed. deleteLater keeps
  // item valid for the erase that follows.
  while (TDesignTableItem* item = FindTableWindow(identifier)) {
    scene->removeItem(item);
    items_.removeOne(item);
    if (dragSource_ == item) dragSource_ = nullptr;
    item->deleteLater();
    design_.Tables.erase(std::find(design_.Tables.begin(), design_.Tables.end(), item->tablePtr()));
  }
  // Walks backwards so removeAt does not shift the links still to be checked. linkItems_ loses the
  // same index, which keeps it parallel to design_.Links.
  for (int i = int(design_.Links.size()) - 1; i >= 0; --i) {
    const TTableLink& l = design_.Links[i];
    if (l.TableIdentifier1 != identifier && l.TableIdentifier2 != identifier) continue;
    design_.Links.removeAt(i);
    delete linkItems_.takeAt(i);
  }
  markedLink_ = -1;
  DrawLinks();
  modified_ = true;
}

void TfrmDBDesigner::acAddTableExecute() {
  std::unique_ptr<TfrmConnectionInput> dialog(NewTableInput(this));
  dialog->setValues({QString(), design_.Host, design_.Database, design_.User, design_.Pass, design_.Port});
  if (RunDesignerDialog(*dialog) != QDialog::Accepted) return;
  const TConnectionValues v = dialog->values();
  // A port text that does not parse stops the command before any connection is tried.
  int port = 0;
  try {
    port = PortFromText(v.Port);
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
    return;
  }
  try {
    tmpConn_->setConnected(false);
    tmpConn_->setServer(v.Host);
    tmpConn_->setPort(port);
    tmpConn_->setUsername(v.User);
    tmpConn_->setPassword(v.Password);
    tmpConn_->setDatabase(v.Database);
    tmpConn_->setConnected(true);
    TMyQuery q(tmpConn_.get());
    // The name is quoted as a LIKE pattern, so wildcard characters in it are matched literally.
    // Any row returned means the name is taken.
    q.Open(QStringLiteral("show tables from ") + QuoteName(v.Database) + QStringLiteral(" like ") +
           QuoteLikePattern(v.Name, tmpConn_.get()));
    if (q.rowCount() > 0) {
      ShowMessage(QStringLiteral("Table with name [") + v.Name + QStringLiteral("] allready exists on host [") + v.Host +
                  QStringLiteral("] in database [") + v.Database + QStringLiteral("]!"));
      return;
    }
  } catch (const EMyError& e) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + e.message());
  }
  auto t = NewDesignTable(design_, v);
  InitStructureFields(t->mdStruct);
  NewStructure(t->mdStruct);
  // The first five visibility flags are on and the last three are off.
  t->Flags = {true, true, true, true, true, false, false, false};  // Order, Field, Type, Primary, Key
  t->TableW = 220;
  t->TableH = FittingHeight(*t);
  // The new table is centred on the middle of the visible part of the canvas and clamped at 0. A
  // centre at (300, 200) with width 220 gives TableX 190, and a centre x of 50 gives 0.
  const QPointF centre = view->mapToScene(view->viewport()->rect().center());
  t->TableX = std::max(0, int(centre.x()) - t->TableW / 2);
  t->TableY = std::max(0, int(centre.y()) - t->TableH / 2);
  AddTable(t);
  modified_ = true;
}

bool TfrmDBDesigner::DropTreeItem(TTreeItem* item, const QPointF& scenePos) {
  // Only a table node that sits under a database node with a connection is accepted. Anything else
  // returns false and adds nothing.
  auto* tableNode = item ? item->as<TTableNode>() : nullptr;
  if (!tableNode) return false;
  TTreeItem* dbItem = FindAncestorOfKind(item, QStringLiteral("TDatabaseNode"));
  auto* db = dbItem ? dbItem->as<TDatabaseNode>() : nullptr;
  if (!db || !db->Connection()) return false;
  TConnectionValues v{tableNode->Name, design_.Host, design_.Database, design_.User, design_.Pass, design_.Port};
  // With TableProperties 2, the login comes from the tree's connection. An empty connection
  // database falls back to the database node's name. Otherwise the design's own connection values
  // are used.
  if (design_.TableProperties == 2) {
    const TMyConnection* c = db->Connection();
    v = {tableNode->Name, c->server(), c->database().isEmpty() ? db->Name : c->database(), c->username(),
         c->password(), QString::number(c->port())};
  }
  if (design_.Confirm) {
    std::unique_ptr<TfrmConnectionInput> dialog(NewTableInput(this));
    dialog->setValues(v);
    // Cancelling the confirmation drops the table, and false is returned.
    if (RunDesignerDialog(*dialog) != QDialog::Accepted) return false;
    v = dialog->values();
  }
  auto t = NewDesignTable(design_, v);
  t->TableX = int(scenePos.x());
  t->TableY = int(scenePos.y());
  t->TableW = 220;
  try {
    // A failed structure read is reported, but the table is still added with whatever the read
    // left in it.
    LoadServerStructure(db->Connection(), db->Name, tableNode->Name, *t);
  } catch (const EMyError& e) {
    ShowError(e.message());
  }
  // The Extra column is added when the server structure lacks it, so every table's structure has
  // that field.
  if (!t->mdStruct.hasField(QStringLiteral("Extra"))) AddExtraField(t->mdStruct);
  t->TableH = FittingHeight(*t);
  AddTable(t);
  state_.TreeDragActive = false;
  modified_ = true;
  return true;
}

// ---- table window commands

void TfrmDBDesigner::MoveUp(TDesignTableItem* item) {
  // The grid is rebuilt and the design marked modified only when a row actually moved.
  if (MoveRowUp(item->table().mdStruct, item->currentRow())) {
    item->RebuildGrid();
    modified_ = true;
  }
}

void TfrmDBDesigner::MoveDown(TDesignTableItem* item) {
  if (MoveRowDown(item->table().mdStruct, item->currentRow())) {
    item->RebuildGrid();
    modified_ = true;
  }
}

void TfrmDBDesigner::RemoveTableAsked(TDesignTableItem* item) {
  if (!Confirm(QStringLiteral("You are going to remove the table [") + item->table().TableName + QStringLiteral("]!") +
               QStringLiteral("\r\n\r\n") + QStringLiteral("Are you sure?")))
    return;
  RemoveTable(item->identifier());
}

void TfrmDBDesigner::TableProperties(TDesignTableItem* item) {
  TDesignTable& t = item->table();
  std::unique_ptr<TfrmConnectionInput> dialog(NewTableInput(this));
  dialog->setValues({t.TableName, t.TableHost, t.TableDatabase, t.TableUser, t.TablePassword, t.TablePort});
  if (RunDesignerDialog(*dialog) != QDialog::Accepted) return;
  const TConnectionValues v = dialog->values();
  t.TableName = v.Name;
  t.TableHost = v.Host;
  t.TableDatabase = v.Database;
  t.TableUser = v.User;
  t.TablePassword = v.Password;
  t.TablePort = v.Port;
  // Only a repaint is needed, since the title and connection values are painted from the table
  // itself.
  item->update();
  modified_ = true;
}

void TfrmDBDesigner::EditStructure(TDesignTableItem* item) {
  TDesignTable& t = item->table();
  // Before the dialog opens, an empty structure gets a fresh one and a filled structure lacking
  // Extra gets that column appended.
  if (!t.mdStruct.hasField(QStringLiteral("Extra"))) {
    if (t.mdStruct.rowCount() == 0) NewStructure(t.mdStruct);
    else AddExtraField(t.mdStruct);
  }
  TfrmDBTableStruct dialog(t, this);
  RunDesignerDialog(dialog);
  if (dialog.applied()) modified_ = true;
  // Runs even when the dialog applied nothing, so the grid reflects the structure as it now
  // stands. Links are redrawn because rows may have moved or disappeared.
  item->RebuildGrid();
  updateLinksOf(t.TableIdentifier);
}

QMenu* TfrmDBDesigner::tableMenu(TDesignTableItem* item) {
  auto* menu = new QMenu(this);
  // The menu deletes itself once it closes, so each popup builds a fresh one.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // Each action checks the guard, so an action runs only while the item still exists.
  QPointer<TDesignTableItem> guard(item);
  auto add = [&](const char* name, const QString& caption, std::function<void(TDesignTableItem*)> run) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, [guard, run] {
      if (guard) run(guard);
    });
  };
  add("acMoveUp", QStringLiteral("Move up"), [this](TDesignTableItem* i) { MoveUp(i); });
  add("acMoveDown", QStringLiteral("Move down"), [this](TDesignTableItem* i) { MoveDown(i); });
  add("acRemoveTable", QStringLiteral("Remove table"), [this](TDesignTableItem* i) { RemoveTableAsked(i); });
  add("acProperties", QStringLiteral("Properties"), [this](TDesignTableItem* i) { TableProperties(i); });
  add("acEditStruct", QStringLiteral("Edit structure"), [this](TDesignTableItem* i) { EditStructure(i); });
  add("acSynchronize", QStringLiteral("Synchronize table"), [this](TDesignTableItem* i) { Synchronize(i); });
  return menu;
}

void TfrmDBDesigner::showTableMenu(TDesignTableItem* item, const QPoint& screenPos) { tableMenu(item)->popup(screenPos); }

void TfrmDBDesigner::bringToFront(TDesignTableItem* item) {
  item->setZValue(++topZ_);
  // Bringing a table to the front also clears any selection in the scene.
  for (QGraphicsItem* i : scene->selectedItems()) i->setSelected(false);
}

void TfrmDBDesigner::toggleTableFlag(TDesignTableItem* item, int flag) {
  // Inverts the table's current flag value and marks the design modified.
  item->setVisibilityFlag(flag, !item->table().Flags[flag]);
  modified_ = true;
}

void TfrmDBDesigner::tableGeometryEdited(TDesignTableItem*) { modified_ = true; }
