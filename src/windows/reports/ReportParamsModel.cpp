/*
 * Edits the parameter table of a report window. TReportParamsModel holds its own copy of the table
 * and order_, which maps each grid row to a table row sorted by Order. Any change to the rows or
 * their Order must be followed by reload, so that order_ matches the table again. ScanTags and
 * MoveRow work on a table directly and leave that step to their caller.
 */
#include "windows/reports/ReportParamsModel.h"

#include "windows/reports/ReportParams.h"

namespace ReportParams {

int ScanTags(TMemTable& table, const QString& text, const QString& beginTag, const QString& endTag) {
  if (beginTag.isEmpty() || endTag.isEmpty()) return 0;  // an empty tag is found everywhere
  int added = 0;
  QString t = text;
  for (;;) {
    const qsizetype b = t.indexOf(beginTag);
    if (b < 0) break;
    const qsizetype e = t.indexOf(endTag);
    if (e < 0) break;
    const qsizetype from = b + beginTag.size();
    // Each pass takes the first begin tag and the first end tag of what is left. When the end tag
    // stands before the name would start, the name is empty. Scanning goes on in the text after
    // that end tag.
    const QString name = e >= from ? t.mid(from, e - from) : QString();
    if (table.locate(QStringLiteral("Name"), name) < 0) {
      AddRow(table, name);
      ++added;
    }
    t = t.mid(e + endTag.size());
  }
  return added;
}

bool MoveRow(TMemTable& table, int row, int delta) {
  const QList<int> sorted = RowsByOrder(table);
  const qsizetype pos = sorted.indexOf(row);
  // Positions come from the sorted list, so Up on the lowest Order or Down on the highest does
  // nothing.
  if (pos < 0 || (delta < 0 && pos == 0) || (delta > 0 && pos == sorted.size() - 1)) return false;
  const QString order = QStringLiteral("Order");
  const int a = table.integer(row, order);
  table.setValue(row, order, -1);
  for (int r = 0; r < table.rowCount(); ++r)
    if (r != row && table.integer(r, order) == a + delta && !table.isNull(r, table.fieldIndex(order))) {
      table.setValue(r, order, a);
      break;
    }
  table.setValue(row, order, a + delta);
  return true;
}

}  // namespace ReportParams

const QStringList TReportParamsModel::kTypes = {QStringLiteral("Text"), QStringLiteral("Number"), QStringLiteral("Date")};

TReportParamsModel::TReportParamsModel(QObject* parent) : QAbstractTableModel(parent), table_(ReportParams::NewTable()) {}

void TReportParamsModel::setTable(const TMemTable& table) {
  table_ = table;
  reload();
}

void TReportParamsModel::reload() {
  beginResetModel();
  // The reset tells views to drop their indexes while order_ is rebuilt from the table's current
  // Order values.
  order_ = ReportParams::RowsByOrder(table_);
  endResetModel();
}

QString TReportParamsModel::fieldOf(int column) {
  switch (column) {
    case ColName: return QStringLiteral("Name");
    case ColType: return QStringLiteral("Type");
    case ColDefault: return QStringLiteral("DefaultValue");
    case ColInput: return QStringLiteral("InputText");
    default: return {};
  }
}

int TReportParamsModel::maxLength(int column) {
  switch (column) {
    case ColName: return ReportParams::kNameSize;
    case ColType: return ReportParams::kTypeSize;
    case ColDefault: return ReportParams::kDefaultSize;
    case ColInput: return ReportParams::kInputSize;
    default: return 0;
  }
}

int TReportParamsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(order_.size()); }
int TReportParamsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant TReportParamsModel::data(const QModelIndex& index, int role) const {
  const int row = tableRow(index.row());
  if (row < 0 || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
  return table_.text(row, fieldOf(index.column()));
}

QVariant TReportParamsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QAbstractTableModel::headerData(section, orientation, role);
  static const char* captions[] = {"Name", "Type", "Default value", "Input text"};
  return section >= 0 && section < ColumnCount ? QString::fromLatin1(captions[section]) : QVariant();
}

Qt::ItemFlags TReportParamsModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(index);
  if (editing_) f |= Qt::ItemIsEditable;
  return f;
}

bool TReportParamsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const int row = tableRow(index.row());
  if (!editing_ || role != Qt::EditRole || row < 0) return false;
  // Cut to the column's field size. A Type other than Text, Number or Date is refused, and case
  // counts.
  QString text = value.toString().left(maxLength(index.column()));
  if (index.column() == ColType && !kTypes.contains(text)) return false;
  // An unchanged value succeeds without dataChanged or edited being raised.
  if (table_.text(row, fieldOf(index.column())) == text) return true;
  table_.setValue(row, fieldOf(index.column()), text);
  emit dataChanged(index, index);
  emit edited();
  return true;
}
