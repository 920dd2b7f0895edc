#pragma once
// "Import from Tab separated file" on a table item: the file chosen, the table's columns and
// the file's first line read (TTabImport), and the import window shown over them.
#include <functional>

class TMainState;
class TTabImport;

// Shows the import window (modal) for an opened import.
using TShowImportWindow = std::function<void(TTabImport& import)>;

void acImportFromTabSeparatedFileExecute(TMainState& state, const TShowImportWindow& showWindow);
