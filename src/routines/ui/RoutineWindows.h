#pragma once
// Opening the trigger, procedure and function editors.
#include "routines/RoutineScript.h"

class TMainState;
class TObjectWindowManager;
class TTreeItem;
class TfrmRoutine;

// The editor of an existing trigger, procedure or function item (the tree's double-click),
// through the opening protocol: an open editor comes to the front; a new one is captioned with
// the item's TreePath and listed in the Window menu. "Can't open trigger!" (procedure,
// function) when it cannot be set up; an object whose text the server withholds opens empty
// with a message saying why.
TfrmRoutine* OpenRoutineWindow(TMainState& state, TObjectWindowManager& windows, TTreeItem* routineItem);
// "New trigger" / "New procedure" / "New function" on a folder at or above CurrentNode: an
// empty editor, not listed, captioned "New <kind> - " + the database's path.
TfrmRoutine* NewRoutineWindow(TMainState& state, TObjectWindowManager& windows, TRoutineKind kind);
