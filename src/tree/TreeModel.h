#pragma once
// The object tree: items with a caption, an image index and one node record, under the root
// item "Ostrel". The model is the tree itself (no widget involved), so the tree rules and every
// fill and command can be tested without a window; the main window shows it in a QTreeView.
#include "tree/Nodes.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class TTreeModel;

class TTreeItem : public QObject {
  Q_OBJECT
public:
  QString text() const { return text_; }
  int imageIndex() const { return image_; }
  TNode* node() const { return node_.get(); }
  // The node as a given record type, or null when the item is of another kind.
  template <class T> T* as() const { return qobject_cast<T*>(node_.get()); }
  // The node's class name ("TServerNode", ...); empty for the root.
  QString kind() const { return node_ ? node_->kind() : QString(); }

  TTreeItem* parentItem() const { return parent_; }
  int childCount() const { return int(children_.size()); }
  TTreeItem* child(int i) const { return children_[size_t(i)].get(); }
  int row() const;  // position under the parent
  bool isRoot() const { return parent_ == nullptr; }
  bool expanded() const { return expanded_; }
  TTreeModel* model() const { return model_; }

private:
  friend class TTreeModel;
  QString text_;
  int image_ = 0;
  std::unique_ptr<TNode> node_;
  TTreeItem* parent_ = nullptr;
  std::vector<std::unique_ptr<TTreeItem>> children_;
  bool expanded_ = false;
  TTreeModel* model_ = nullptr;
};

class TTreeModel : public QAbstractItemModel {
  Q_OBJECT
public:
  explicit TTreeModel(QObject* parent = nullptr);
  ~TTreeModel() override;

  TTreeItem* root() const { return root_.get(); }

  // Adds an item as the last child of parent.
  TTreeItem* addChild(TTreeItem* parent, const QString& text, std::unique_ptr<TNode> node, int image);
  // Deletes an item with everything below it. itemDeleting is emitted for the item and for each
  // item below it before anything is removed. The root cannot be deleted.
  void deleteItem(TTreeItem* item);
  void deleteChildren(TTreeItem* item);
  void setText(TTreeItem* item, const QString& text);

  // Expanding and collapsing: the model keeps the state so the tree rules can be tested; the
  // view follows through the expansionChanged signal and reports the user's own clicks back
  // with noteExpanded.
  void expand(TTreeItem* item);
  void collapse(TTreeItem* item);
  void expandAll(TTreeItem* item);    // the item and every item below it
  void collapseAll(TTreeItem* item);
  void noteExpanded(TTreeItem* item, bool expanded);
  // A fill found nothing to list under the item: the view drops its arrow.
  void childlessAfterFill(TTreeItem* item);

  // Images are re-evaluated for every item (a window opened or closed, a connection opened
  // or closed).
  void repaint();

  // Every item in display order (the root first).
  std::vector<TTreeItem*> allItems() const;
  int itemCount() const;

  QModelIndex indexOf(TTreeItem* item) const;
  TTreeItem* itemAt(const QModelIndex& index) const;

  // The icon shown for an image index; installed by the window side (none in tests).
  void setIconProvider(std::function<QVariant(int imageIndex)> provider);

  // QAbstractItemModel
  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  // Items not filled yet (NeedsFill) count as having children, so the view draws their arrow.
  bool hasChildren(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;

signals:
  // Emitted for each item about to be deleted, deepest items first.
  void itemDeleting(TTreeItem* item);
  void expansionChanged(TTreeItem* item, bool expanded);

private:
  void collectSubtree(TTreeItem* item, std::vector<TTreeItem*>& out) const;
  void setExpandedRecursive(TTreeItem* item, bool expanded);

  std::unique_ptr<TTreeItem> root_;
  std::function<QVariant(int)> iconProvider_;
};
