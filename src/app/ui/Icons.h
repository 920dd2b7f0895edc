#pragma once
// The program's icons: one per image index of the tree and the Window menu (app/ImageIndex.h),
// and the icons of the menu commands. The glyphs come from resources/icons (Breeze, see the
// README there); tree icons get a colour per kind, and the "connected" and "open" variants
// carry a small badge painted over the base icon.
#include <QIcon>
#include <QString>

// The icon of an image index (an unknown index gives the folder icon).
QIcon ImageIcon(int imageIndex);
// The icon of a menu command by its glyph name ("configure", "application-exit", ...).
QIcon ActionIcon(const QString& name);
