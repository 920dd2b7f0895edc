/*
 * Serves a held TTableStructure copy to Qt views: setStructure replaces it inside a model reset,
 * and data and headerData read its cells and captions, showing check columns as check states or,
 * with marks on, as "X" texts.
 */
#include "windows/structure/StructureModel.h"

#include <QBrush>
#include <QColor>

void TStructureModel::setStructure(const TTableStructure& structure) {
  beginResetModel();
  s_ = structure;
  endResetModel();
}

QVariant TStructureModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row(), col = index.column();
  const QVariant v = s_.cell(row, col);
  if (s_.isCheckColumn(col)) {
    // With marks on only the display text answers, with marks off only the check state, so a check
    // cell never shows both.
    if (role == Qt::CheckStateRole && !marks_) return v.toBool() ? Qt::Checked : Qt::Unchecked;
    if (role == Qt::DisplayRole && marks_) return v.toBool() ? QStringLiteral("X") : QString();
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
    return {};
  }
  // Only an invalid variant marks NULL, so an empty-string default still shows empty.
  const bool nullDefault = col == TStructCol::Default && !v.isValid();
  switch (role) {
    case Qt::DisplayRole: return nullDefault ? QStringLiteral("NULL") : v;
    case Qt::ForegroundRole: return nullDefault ? QVariant(QBrush(QColor(Qt::gray))) : QVariant();
    case Qt::TextAlignmentRole:
      return col == TStructCol::RowNo ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
  }
}

QVariant TStructureModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return s_.caption(section);
}

Qt::ItemFlags TStructureModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
