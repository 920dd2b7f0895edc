#pragma once
// The parameter table of a report: one row per parameter, kept in the report's ".param" file in
// the in-memory table's stream form (MemTableStream.h, Windows-1252 texts).
//
//   RecId         integer   the table's own record number
//   Order         integer   position in the list
//   Name          text 32   the parameter's name
//   Type          text 16   "Text", "Number" or "Date" (any other is asked as Text)
//   DefaultValue  text 16   value proposed to the user
//   InputText     text 32   caption of the dialog that asks the value
//
// A file is read by field names, so a file whose fields stand in another order, or that lacks
// RecId, Order, Type, DefaultValue or InputText, still reads; one without Name is refused.
#include "app/MemTable.h"

#include <QString>

class TReportNode;

namespace ReportParams {

inline constexpr int kNameSize = 32;
inline constexpr int kTypeSize = 16;
inline constexpr int kDefaultSize = 16;
inline constexpr int kInputSize = 32;

// An empty table with the fields above.
TMemTable NewTable();
// Appends a parameter row (Order = rows before it + 1, Type "Text" unless given); its index.
int AddRow(TMemTable& table, const QString& name, const QString& type = QStringLiteral("Text"),
           const QString& defaultValue = {}, const QString& inputText = {});

// The rows' indexes sorted by Order (rows of equal Order keep their table order).
QList<int> RowsByOrder(const TMemTable& table);

// The table of a ".param" file's bytes; false with *error saying why (damaged, foreign).
bool Parse(const QByteArray& bytes, TMemTable& table, QString* error);
// Reads a ".param" file; false with *error naming the file and the reason.
bool ReadFile(const QString& path, TMemTable& table, QString* error);
// Writes the table to path, its rows in Order, through a temporary file that replaces path
// only when complete. A text Windows-1252 cannot carry is refused before anything is written:
// false with *error naming the parameter and the character.
bool WriteFile(const QString& path, const TMemTable& table, QString* error);

}  // namespace ReportParams

// Fills node.Params from its parameter file when the file exists (made on the first load);
// otherwise Params keeps what it had. A damaged file: false, *error names the file and the
// reason, Params unchanged.
bool LoadParams(TReportNode& node, QString* error);
