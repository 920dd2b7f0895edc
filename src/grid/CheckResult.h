#pragma once
// The rows of a check result (check table, check tables) that the grid marks red.
#include <QString>

// A check result row is a problem when its message (fourth column) is neither "OK" nor
// "Table is already up to date".
inline bool IsCheckProblem(const QString& messageText) {
  return messageText != QLatin1String("OK") && messageText != QLatin1String("Table is already up to date");
}
constexpr int kCheckMessageColumn = 3;
