#pragma once
// Binds "Dump database", "Load dump" and "Import from Tab separated file" of the shared
// context menu to their commands, with their dialogs over the given window.
class QWidget;
class TMainState;
class TTreeContextMenu;

void BindTransferCommands(TTreeContextMenu& menu, TMainState& state, QWidget* parent);
