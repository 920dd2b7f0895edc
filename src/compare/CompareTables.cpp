/*
 * Turns CREATE texts into comparison lines, marks two sides against each other, and holds the
 * compare command's small rules: what may be picked, which mode a pair gives, the side labels and
 * the tree geometry. Only ReadCompareSide talks to the server. It lists the tables, reads each
 * CREATE text with name quoting off, and turns each into lines through CompareTableOf and
 * CompareLinesOf. MarkComparison then works on both sides in memory.
 */
#include "compare/CompareTables.h"

#include "db/MyConnection.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QRegularExpression>

namespace {

// Trimming both before and after the chop handles a space before the comma: "  a int ,  " gives "a
// int ," and then "a int".
QString withoutTrailingComma(const QString& line) {
  QString t = line.trimmed();
  if (t.endsWith(u',')) t.chop(1);
  return t.trimmed();
}

// ") ENGINE=InnoDB AUTO_INCREMENT=12 DEFAULT CHARSET=utf8mb4" -> "ENGINE=InnoDB DEFAULT CHARSET=utf8mb4"
QString optionsLine(const QString& closing) {
  QString t = closing.trimmed();
  if (t.startsWith(u')')) t.remove(0, 1);
  // AUTO_INCREMENT=n is removed only as a whole word bounded by whitespace or the ends; the
  // leading space goes with it and simplified collapses the rest. For example, " ENGINE=InnoDB
  // AUTO_INCREMENT=12 DEFAULT" becomes "ENGINE=InnoDB DEFAULT".
  static const QRegularExpression autoIncrement(QStringLiteral("(^|\\s)AUTO_INCREMENT=\\d+(?=\\s|$)"),
                                                QRegularExpression::CaseInsensitiveOption);
  t.replace(autoIncrement, QString());
  return t.simplified();
}

}  // namespace

QStringList CompareLinesOf(const QString& createText) {
  QString text = createText;
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  const QStringList raw = text.split(u'\n');
  // An empty text still splits into one empty line. That line does not end in "(", so it yields an
  // empty whole and no lines at all.
  if (raw.isEmpty() || !raw.first().trimmed().endsWith(u'(')) {
    const QString whole = text.simplified();
    return whole.isEmpty() ? QStringList() : QStringList{whole};
  }
  QStringList lines;
  qsizetype i = 1;
  for (; i < raw.size(); ++i) {
    // Only a line whose very first character is ")" closes the definitions; that line and every
    // line after it are joined into the options.
    if (raw[i].startsWith(u')')) break;
    const QString line = withoutTrailingComma(raw[i]);
    if (!line.isEmpty()) lines << line;
  }
  QStringList closing;
  for (; i < raw.size(); ++i) closing << raw[i];
  const QString options = optionsLine(closing.join(u' '));
  // A closing line that holds nothing but ")" adds no options line.
  if (!options.isEmpty()) lines << options;
  return lines;
}

TCompareTableNode CompareTableOf(const QString& name, const QString& createText) {
  TCompareTableNode table;
  table.Name = name;
  for (const QString& line : CompareLinesOf(createText)) table.Fields.push_back({line});
  return table;
}

void MarkComparison(TCompareSide& left, TCompareSide& right) {
  for (TCompareTableNode& l : left) {
    // Names are compared exactly, case included, and only the first right table of that name is
    // paired. Right tables no left table names keep their defaults.
    auto r = std::find_if(right.begin(), right.end(), [&](const TCompareTableNode& t) { return t.Name == l.Name; });
    if (r == right.end()) continue;
    l.TableExist = r->TableExist = true;
    l.ImageIndex = r->ImageIndex = ImgCompareBoth;
    for (TFieldNode& lf : l.Fields) {
      auto rf = std::find_if(r->Fields.begin(), r->Fields.end(),
                             [&](const TFieldNode& f) { return f.Caption == lf.Caption; });
      if (rf == r->Fields.end()) continue;
      lf.FieldExist = rf->FieldExist = true;
      lf.ImageIndex = rf->ImageIndex = ImgCompareAllFields;
    }
    // all_of is true for an empty list, so a matched table without lines also gets
    // ImgCompareAllFields.
    const auto all = [](const TCompareTableNode& t) {
      return std::all_of(t.Fields.begin(), t.Fields.end(), [](const TFieldNode& f) { return f.FieldExist; });
    };
    if (all(l)) l.ImageIndex = ImgCompareAllFields;
    if (all(*r)) r->ImageIndex = ImgCompareAllFields;
  }
}

bool IsComparePickTarget(const TTreeItem* item) {
  return item && (item->as<TTableNode>() || item->as<TTablesNode>());
}

QString ComparePickHint(const TTreeItem* first) {
  if (!first) return {};
  if (const auto* table = first->as<TTableNode>())
    return QStringLiteral("Compare table \"%1\": click the table to compare it with.").arg(table->Name);
  if (first->as<TTablesNode>()) {
    const TTreeItem* database = first->parentItem();
    const auto* node = database ? database->as<TDatabaseNode>() : nullptr;
    return QStringLiteral("Compare the tables of \"%1\": click the tables folder to compare them with.")
        .arg(node ? node->Name : QString());
  }
  return {};
}

TCompareMode CompareModeOf(const TTreeItem* first, const TTreeItem* second) {
  if (!IsComparePickTarget(first) || !IsComparePickTarget(second)) return TCompareMode::None;
  // Both nodes are pick targets here, so different kinds can only mean a table against a tables
  // folder.
  if (first->kind() != second->kind()) return TCompareMode::Mismatch;
  return first->as<TTableNode>() ? TCompareMode::Table : TCompareMode::Folder;
}

QString CompareSideLabel(const TTreeItem* item) {
  const QString path = NodePath(item);
  // For example, "a.b.tables.c" gives "a.b"; a path without ".tables." is used whole.
  const qsizetype cut = path.indexOf(QLatin1String(".tables."));
  return cut < 0 ? path : path.left(cut);
}

namespace {

// sql_quote_show_create is off while the CREATE texts are read and on again afterwards, also
// when a statement fails.
class TQuoteShowCreateOff {
public:
  // Quoting is switched off in the constructor and back on in the destructor. The destructor also
  // runs when a SHOW CREATE throws out of ReadCompareSide, so the setting is restored on error
  // too.
  explicit TQuoteShowCreateOff(TDatabaseNode* db) : db_(db) {
    db_->ExecSilent(QStringLiteral("set sql_quote_show_create=0"));
  }
  ~TQuoteShowCreateOff() { db_->ExecSilent(QStringLiteral("set sql_quote_show_create=1")); }
  TQuoteShowCreateOff(const TQuoteShowCreateOff&) = delete;
  TQuoteShowCreateOff& operator=(const TQuoteShowCreateOff&) = delete;

private:
  TDatabaseNode* db_;
};

}  // namespace

TCompareSide ReadCompareSide(const TTreeItem* item, TCompareMode mode) {
  TCompareSide side;
  TDatabaseNode* db = DatabaseNodeOf(item);
  // A side is empty when no database node lies above the item or the mode is None or Mismatch.
  if (!db || (mode != TCompareMode::Table && mode != TCompareMode::Folder)) return side;
  TMyConnection* conn = db->Connection();
  QStringList tables;
  if (mode == TCompareMode::Table) {
    // In table mode an item that is not a table leaves the list empty, and so the side too.
    if (const auto* table = item->as<TTableNode>()) tables << table->Name;
  } else {
    // "show tables" without FROM lists the default database, so the connection is switched to this
    // one first.
    db->ExecSilent(QStringLiteral("use ") + QuoteName(db->Name));
    TMyQuery q(conn);
    q.Open(QStringLiteral("show tables;"));
    for (int row = 0; row < q.rowCount(); ++row) tables << q.cellText(row, 0);
  }
  // It is declared after the table list is read, so quoting is off only around the SHOW CREATE
  // statements.
  TQuoteShowCreateOff quoteOff(db);
  for (const QString& table : tables) {
    TMyQuery q(conn);
    q.Open(QStringLiteral("show create table ") + QuoteName(db->Name) + u'.' + QuoteName(table));
    // The CREATE text is the second column of the first row. A result without that cell gives an
    // empty text and so a table with no lines.
    side.push_back(CompareTableOf(table, q.rowCount() > 0 && q.FieldCount() > 1 ? q.cellText(0, 1) : QString()));
  }
  return side;
}

TCompareTreeGeometry CompareTreeGeometry(int outerWidth) {
  // For example, an outer width of 830 gives width qRound(800 / 2.0) = 400 and rightLeft 830 - 400
  // - 16 = 414.
  const int width = qRound((outerWidth - 30) / 2.0);
  return {width, outerWidth - width - 16};
}
