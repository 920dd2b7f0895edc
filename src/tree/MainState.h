#pragma once
// The state the main window shares with the rest of the program: the object tree, the node the
// last context menu, double-click or key applies to, the hidden-mode progress, the scratch
// connection, the working files, the copy, pick and assign modes. One instance lives in the
// main window; tests create their own.
#include "tree/HideTable.h"
#include "tree/TreeModel.h"

#include <QPointer>
#include <QString>
#include <memory>

class TMyConnection;
class TWindowHost;

enum class TCopyKind { Nothing, Table, TablesFolder };

class TMainState : public QObject {
  Q_OBJECT
public:
  explicit TMainState(QObject* parent = nullptr);
  ~TMainState() override;

  TTreeModel& tree() { return tree_; }
  const TTreeModel& tree() const { return tree_; }

  // The window side (the main window, or a fake in tests); never null once set.
  TWindowHost* host() const { return host_; }
  void setHost(TWindowHost* host) { host_ = host; }

  // The scratch connection that commands point at a server before server-wide statements.
  TMyConnection& tmpConn() { return *tmpConn_; }

  // Back to the state of a new main window.
  void reset();

  QPointer<TTreeItem> CurrentNode;  // cleared when its item is deleted
  bool ForceShowAll = false;
  int KeySeqCount = 0;
  bool TreeDragActive = false;
  QString DataFolder;
  QString TempFile;

  // Copy and paste of tables.
  QPointer<TTreeItem> CopiedTable;
  bool Copied = false;
  TCopyKind CopyKind = TCopyKind::Nothing;

  // The inactivity table: loaded at start, saved at shut-down, kept by reset().
  THideTable mdTableShow;

  // The pick mode of the table comparison (with the node chosen first) and the assign mode of
  // reports.
  bool PickMode = false;
  QPointer<TTreeItem> PickNode;
  bool AssignMode = false;
  QPointer<TTreeItem> AssignNode;  // the report that takes the query clicked next

private:
  TTreeModel tree_;
  TWindowHost* host_ = nullptr;
  std::unique_ptr<TMyConnection> tmpConn_;
};
