/*
 * Builds, reads and writes a report's parameter table. NewTable fixes the field layout that every
 * other function relies on. Parse copies any readable file into that layout by field name.
 * WriteFile copies the rows in Order into a fresh table, checks their texts against Windows-1252
 * and then writes. LoadParams puts a table read from disk into a report node.
 */
#include "windows/reports/ReportParams.h"

#include "app/AtomicFile.h"
#include "app/Cp1252.h"
#include "app/MemTableStream.h"
#include "tree/Nodes.h"

#include <QFile>

#include <algorithm>

namespace ReportParams {

TMemTable NewTable() {
  TMemTable t;
  // RecId must stay the first field, because WriteFile numbers the rows by setting field 0.
  t.addField(QString::fromLatin1(TMemTable::kRecId), TMemFieldType::Integer);
  t.addField(QStringLiteral("Order"), TMemFieldType::Integer);
  t.addField(QStringLiteral("Name"), TMemFieldType::Text, kNameSize);
  t.addField(QStringLiteral("Type"), TMemFieldType::Text, kTypeSize);
  t.addField(QStringLiteral("DefaultValue"), TMemFieldType::Text, kDefaultSize);
  t.addField(QStringLiteral("InputText"), TMemFieldType::Text, kInputSize);
  return t;
}

int AddRow(TMemTable& table, const QString& name, const QString& type, const QString& defaultValue,
           const QString& inputText) {
  // Taken before the append, so a table of 3 rows gives the new row Order 4; an existing row with
  // the same Order is not checked.
  const int order = table.rowCount() + 1;
  const int row = table.appendRow();
  table.setValue(row, QStringLiteral("Order"), order);
  table.setValue(row, QStringLiteral("Name"), name);
  table.setValue(row, QStringLiteral("Type"), type);
  table.setValue(row, QStringLiteral("DefaultValue"), defaultValue);
  table.setValue(row, QStringLiteral("InputText"), inputText);
  return row;
}

QList<int> RowsByOrder(const TMemTable& table) {
  QList<int> rows;
  for (int r = 0; r < table.rowCount(); ++r) rows << r;
  std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
    return table.integer(a, QStringLiteral("Order")) < table.integer(b, QStringLiteral("Order"));
  });
  return rows;
}

bool Parse(const QByteArray& bytes, TMemTable& table, QString* error) {
  TMemTable raw;
  QString why;
  if (!TMemTableStream::read(bytes, raw, &why)) {
    if (error) *error = why;
    return false;
  }
  const int name = raw.fieldIndex(QStringLiteral("Name"));
  if (name < 0 || raw.field(name).type != TMemFieldType::Text) {
    if (error) *error = QStringLiteral("it holds no text field \"Name\": it is not a parameter table");
    return false;
  }
  // Built apart from table, so a refused file leaves the caller's table as it was.
  TMemTable out = NewTable();
  const bool hasOrder = raw.hasField(QStringLiteral("Order"));
  for (int r = 0; r < raw.rowCount(); ++r) {
    const int row = out.appendRow();
    // Without an Order field the rows keep their file order: the third row gets 3.
    out.setValue(row, QStringLiteral("Order"), hasOrder ? raw.value(r, QStringLiteral("Order")).toInt() : r + 1);
    for (const char* field : {"Name", "Type", "DefaultValue", "InputText"}) {
      const QString f = QString::fromLatin1(field);
      out.setValue(row, f, raw.hasField(f) ? raw.value(r, f).toString() : QString());
    }
  }
  table = std::move(out);
  return true;
}

bool ReadFile(const QString& path, TMemTable& table, QString* error) {
  QFile file(path);
  QString why;
  // why is set either by the failed open or by Parse; only a successful Parse returns true.
  if (!file.open(QIODevice::ReadOnly)) why = file.errorString();
  else if (!Parse(file.readAll(), table, &why)) {}
  else return true;
  if (error) *error = QStringLiteral("Can't read the report parameters from \"%1\": %2").arg(path, why);
  return false;
}

bool WriteFile(const QString& path, const TMemTable& table, QString* error) {
  TMemTable sorted = NewTable();
  for (int r : RowsByOrder(table)) {
    QList<QVariant> values;
    for (int f = 0; f < sorted.fieldCount(); ++f) {
      const QString name = sorted.field(f).name;
      values << (name == QLatin1String(TMemTable::kRecId) ? QVariant() : table.value(r, name));
    }
    const int row = sorted.appendRow(values);
    // RecId is left null above and set here, so the saved records are numbered 1, 2, 3 in their
    // sorted order whatever they held before. Order keeps its values.
    sorted.setValue(row, 0, row + 1);
  }
  // A character the file's code page has no byte for is refused before anything is written.
  for (int r = 0; r < sorted.rowCount(); ++r)
    for (const char* field : {"Name", "Type", "DefaultValue", "InputText"}) {
      const QString text = sorted.text(r, QString::fromLatin1(field));
      const qsizetype at = FirstNonCp1252(text);
      if (at < 0) continue;
      if (error)
        *error = QStringLiteral("The parameter \"%1\" can't be saved: its %2 holds the character \"%3\", which the "
                                "parameter file (Windows-1252) cannot store.")
                     .arg(sorted.text(r, QStringLiteral("Name")), QString::fromLatin1(field),
                          text.mid(at, text[at].isHighSurrogate() ? 2 : 1));
      return false;
    }
  return WriteFileAtomically(path, TMemTableStream::write(sorted), error);
}

}  // namespace ReportParams

bool LoadParams(TReportNode& node, QString* error) {
  // Neither an empty path nor a missing file is an error: Params stays as it was.
  if (node.ParamFile.isEmpty() || !QFile::exists(node.ParamFile)) return true;
  TMemTable table;
  if (!ReportParams::ReadFile(node.ParamFile, table, error)) return false;
  node.Params = std::move(table);
  return true;
}
