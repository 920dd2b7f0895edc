#pragma once
// The tree commands of triggers, procedures and functions that need no window: dropping one,
// and reading a folder again after a change.
#include "routines/RoutineScript.h"

class TMainState;
class TTreeItem;

// The kind of a trigger, procedure or function item (or of its folder); false for others.
bool RoutineKindOfItem(const TTreeItem* item, TRoutineKind* kind);
// The object of a trigger, procedure or function item, with its database.
TRoutineName RoutineNameOf(const TTreeItem* item);

// "Drop trigger" / "Drop procedure" / "Drop function" on CurrentNode: the question while
// confirmations are on ("You are going to drop the trigger! Are you sure?"), then "drop
// trigger `db`.`name`" ("drop procedure if exists `db`.`name`", ...); a refusal shows
// "ERROR!\r\n\r\n" + the server's message. The folder above is read again either way.
void acDropRoutineExecute(TMainState& state, TRoutineKind kind);

// Clears the folder's InitDone and fills it again (FillTriggers / FillProcedures /
// FillFunctions). Errors go to the caller.
void RefreshRoutineFolder(TMainState& state, TTreeItem* folderItem);
