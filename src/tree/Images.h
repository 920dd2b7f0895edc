#pragma once
// The image a tree item shows (the indexes are in app/ImageIndex.h).
#include "app/ImageIndex.h"

class TTreeItem;

// The image an item shows now: the kind's image, or its alternative while the server has a
// connected database, the database's connection is open, or the object's window is open.
int ImageIndexFor(const TTreeItem* item);
