/*
 * Owns the scratch connection from construction; reset clears selection, copy, pick and assign
 * state while keeping the tree, host, folders and hide table.
 */
#include "tree/MainState.h"

#include "db/MyConnection.h"

TMainState::TMainState(QObject* parent)
    : QObject(parent), tmpConn_(std::make_unique<TMyConnection>()) {}

TMainState::~TMainState() = default;

void TMainState::reset() {
  CurrentNode = nullptr;
  ForceShowAll = false;
  KeySeqCount = 0;
  TreeDragActive = false;
  CopiedTable = nullptr;
  Copied = false;
  CopyKind = TCopyKind::Nothing;
  PickMode = false;
  PickNode = nullptr;
  AssignMode = false;
  AssignNode = nullptr;
}
