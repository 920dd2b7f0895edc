/*
 * Holds the object tree as TTreeItem records owned by their parents and shows it to Qt views as a
 * one-column QAbstractItemModel whose single top-level row is the root item. Structural changes go
 * through addChild, deleteItem and deleteChildren, which wrap each edit in the begin/end insert or
 * remove calls a view needs. Captions and images change through setText, repaint and a
 * per-database connection watcher, and each of these emits dataChanged. Expansion state lives in
 * the items: expand and collapse signal the view, while noteExpanded records the user's own clicks
 * without a signal. Model indexes carry the item pointer as their internal pointer.
 */
#include "tree/TreeModel.h"

#include "db/MyConnection.h"
#include "tree/Images.h"
#include "tree/TreeOps.h"

#include <QMimeData>
#include <algorithm>

// Searches the parent's children one by one. The root is row 0, which matches index(). A result of
// -1 means the item is no longer among its recorded parent's children.
int TTreeItem::row() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return int(i);
  return -1;
}

// The root has no node record, so kind() is empty and as<T>() is null for it.
TTreeModel::TTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<TTreeItem>()) {
  root_->text_ = QStringLiteral("Ostrel");
  root_->image_ = ImgRoot;
  root_->model_ = this;
}

TTreeModel::~TTreeModel() = default;

TTreeItem* TTreeModel::addChild(TTreeItem* parent, const QString& text, std::unique_ptr<TNode> node,
                                int image) {
  Q_ASSERT(parent);
  auto item = std::make_unique<TTreeItem>();
  item->text_ = text;
  item->image_ = image;
  item->node_ = std::move(node);
  item->parent_ = parent;
  item->model_ = this;
  TTreeItem* raw = item.get();
  // The new row equals the old child count because the item is appended last.
  const int pos = parent->childCount();
  beginInsertRows(indexOf(parent), pos, pos);
  parent->children_.push_back(std::move(item));
  endInsertRows();
  // A database's connection can also close on its own (the server went away, the session was
  // killed): its image and its server's follow at once, whoever opened or closed it.
  if (auto* db = raw->as<TDatabaseNode>(); db && db->Connection())
    connect(db->Connection(), &TMyConnection::connectedChanged, this, [this, raw] {
      // Climbs from the database item up to the root without including it, so the database, its
      // server and anything between get fresh images when the connection changes.
      for (TTreeItem* it = raw; it && !it->isRoot(); it = it->parentItem()) {
        it->image_ = ImageIndexFor(it);
        const QModelIndex idx = indexOf(it);
        emit dataChanged(idx, idx, {Qt::DecorationRole});
      }
    });
  return raw;
}

// Post-order: children are appended before their parent, so out lists the deepest items first, as
// itemDeleting promises.
void TTreeModel::collectSubtree(TTreeItem* item, std::vector<TTreeItem*>& out) const {
  for (const auto& c : item->children_) collectSubtree(c.get(), out);
  out.push_back(item);
}

// Example: deleting a database whose tables folder holds two tables emits itemDeleting for both
// tables, then the folder, then the database. Only after that is the single row removed.
void TTreeModel::deleteItem(TTreeItem* item) {
  if (!item || item->isRoot()) return;
  std::vector<TTreeItem*> doomed;
  collectSubtree(item, doomed);
  for (TTreeItem* d : doomed) emit itemDeleting(d);
  // A handler may have deleted the item meanwhile (closing a window can change the tree).
  TTreeItem* parent = item->parent_;
  // The parent and position are read after the signals, since handlers may have moved or removed
  // siblings. A position of -1 ends the call without removing anything.
  const int pos = item->row();
  if (!parent || pos < 0) return;
  beginRemoveRows(indexOf(parent), pos, pos);
  // The row is moved out before erase and destroyed only after endRemoveRows, so the subtree's
  // destructors run outside the removal bracket.
  std::unique_ptr<TTreeItem> owned = std::move(parent->children_[size_t(pos)]);
  parent->children_.erase(parent->children_.begin() + pos);
  endRemoveRows();
  owned.reset();
}

// Removes the last child each time, so each removal leaves earlier indexes valid. It stops once no
// child is left, even if handlers removed some meanwhile.
void TTreeModel::deleteChildren(TTreeItem* item) {
  if (!item) return;
  while (item->childCount() > 0) deleteItem(item->child(item->childCount() - 1));
}

void TTreeModel::setText(TTreeItem* item, const QString& text) {
  // An unchanged caption emits nothing.
  if (!item || item->text_ == text) return;
  item->text_ = text;
  const QModelIndex idx = indexOf(item);
  emit dataChanged(idx, idx, {Qt::DisplayRole});
}

void TTreeModel::expand(TTreeItem* item) {
  // An item that is already expanded emits nothing, so expandAll signals only the items whose
  // state changes.
  if (!item || item->expanded_) return;
  item->expanded_ = true;
  emit expansionChanged(item, true);
}

void TTreeModel::collapse(TTreeItem* item) {
  if (!item || !item->expanded_) return;
  item->expanded_ = false;
  emit expansionChanged(item, false);
}

// Expanding goes top-down and collapsing bottom-up: a parent is expanded before its children and
// collapsed after them.
void TTreeModel::setExpandedRecursive(TTreeItem* item, bool expanded) {
  if (expanded) expand(item);
  for (const auto& c : item->children_) setExpandedRecursive(c.get(), expanded);
  if (!expanded) collapse(item);
}

void TTreeModel::expandAll(TTreeItem* item) {
  if (item) setExpandedRecursive(item, true);
}

void TTreeModel::collapseAll(TTreeItem* item) {
  if (item) setExpandedRecursive(item, false);
}

// Records the state without emitting expansionChanged, since the view already shows it.
void TTreeModel::noteExpanded(TTreeItem* item, bool expanded) {
  if (item) item->expanded_ = expanded;
}

void TTreeModel::childlessAfterFill(TTreeItem* item) {
  // An item that did get children keeps its expansion state.
  if (!item || item->childCount() > 0) return;
  collapse(item);
  // The view keeps whether a row has children until it lays the rows out again.
  emit layoutAboutToBeChanged();
  emit layoutChanged();
}

// Recomputes every image, then signals the root row and, breadth-first, each parent's full child
// range. That is one dataChanged per parent rather than one per item.
void TTreeModel::repaint() {
  for (TTreeItem* item : allItems()) item->image_ = ImageIndexFor(item);
  // Each level's rows report their images again.
  const QModelIndex rootIndex = indexOf(root_.get());
  emit dataChanged(rootIndex, rootIndex, {Qt::DecorationRole});
  std::vector<TTreeItem*> parents{root_.get()};
  for (size_t i = 0; i < parents.size(); ++i) {
    TTreeItem* p = parents[i];
    if (p->childCount() == 0) continue;
    emit dataChanged(index(0, 0, indexOf(p)), index(p->childCount() - 1, 0, indexOf(p)),
                     {Qt::DecorationRole});
    for (const auto& c : p->children_) parents.push_back(c.get());
  }
}

// Pushes the children in reverse so they are popped in order. This gives a pre-order walk: the
// root, then each subtree from top to bottom as displayed.
std::vector<TTreeItem*> TTreeModel::allItems() const {
  std::vector<TTreeItem*> out;
  std::vector<TTreeItem*> stack{root_.get()};
  while (!stack.empty()) {
    TTreeItem* item = stack.back();
    stack.pop_back();
    out.push_back(item);
    for (auto it = item->children_.rbegin(); it != item->children_.rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

// Walks the whole tree on each call.
int TTreeModel::itemCount() const { return int(allItems().size()); }

QModelIndex TTreeModel::indexOf(TTreeItem* item) const {
  if (!item) return {};
  // The row comes from a sibling search, so building an index costs time in proportion to the
  // number of siblings.
  return createIndex(item->row(), 0, item);
}

TTreeItem* TTreeModel::itemAt(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  return static_cast<TTreeItem*>(index.internalPointer());
}

void TTreeModel::setIconProvider(std::function<QVariant(int)> provider) { iconProvider_ = std::move(provider); }

// The view shows the root item itself as its single top-level row.
QModelIndex TTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (column != 0 || row < 0) return {};
  // The top level has only row 0, and that row is the root.
  if (!parent.isValid()) return row == 0 ? createIndex(0, 0, root_.get()) : QModelIndex();
  TTreeItem* p = static_cast<TTreeItem*>(parent.internalPointer());
  // A row past the child count gives an invalid index.
  if (row >= p->childCount()) return {};
  return createIndex(row, 0, p->child(row));
}

QModelIndex TTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  TTreeItem* item = static_cast<TTreeItem*>(child.internalPointer());
  TTreeItem* p = item->parent_;
  if (!p) return {};
  return createIndex(p->row(), 0, p);
}

int TTreeModel::rowCount(const QModelIndex& parent) const {
  // The invisible top level always holds exactly the one root row.
  if (!parent.isValid()) return 1;
  return static_cast<TTreeItem*>(parent.internalPointer())->childCount();
}

bool TTreeModel::hasChildren(const QModelIndex& parent) const {
  if (!parent.isValid()) return true;
  const TTreeItem* item = static_cast<TTreeItem*>(parent.internalPointer());
  // Example: a database item with InitDone false and no children reports true, so the view draws
  // an arrow before anything is listed.
  return item->childCount() > 0 || NeedsFill(item);
}

int TTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TTreeModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  TTreeItem* item = static_cast<TTreeItem*>(index.internalPointer());
  switch (role) {
    case Qt::DisplayRole:
      return item->text_;
    case Qt::DecorationRole:
      // Without an icon provider no decoration is returned.
      return iconProvider_ ? iconProvider_(item->image_) : QVariant();
    case Qt::ToolTipRole:
      // Only table items have a tooltip, which is their TreePath.
      return item->as<TTableNode>() ? QVariant(item->as<TTableNode>()->TreePath) : QVariant();
    default:
      return {};
  }
}

Qt::ItemFlags TTreeModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Every valid item can be dragged, the root included.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

QStringList TTreeModel::mimeTypes() const { return {QStringLiteral("application/x-trellisa-node")}; }

QMimeData* TTreeModel::mimeData(const QModelIndexList& indexes) const {
  // The drag machinery takes ownership of the returned object. With several indexes only the first
  // is encoded: its NodePath in UTF-8 as the custom format and its caption as text.
  auto* mime = new QMimeData;
  if (!indexes.isEmpty()) {
    TTreeItem* item = itemAt(indexes.first());
    mime->setData(QStringLiteral("application/x-trellisa-node"), NodePath(item).toUtf8());
    mime->setText(item->text());
  }
  return mime;
}
