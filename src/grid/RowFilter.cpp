/*
 * Holds the grid's per-column filter conditions and decides whether a row passes. Each operator
 * has one entry in kOps, which gives its file and menu name and its readable symbol. Conditions
 * test a cell's displayed text, comparing as numbers when both sides read as numbers. TRowFilter
 * keeps one condition per column caption, joins them with AND, and round-trips through a JSON
 * filter file.
 */
#include "grid/RowFilter.h"

#include "app/AtomicFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>

#include <algorithm>

namespace {

struct TOpInfo {
  TFilterOp op;
  const char* name;    // menus and the filter file
  const char* symbol;  // the readable text ("" : the name is used)
};

constexpr TOpInfo kOps[] = {
    {TFilterOp::Equals, "equals", "="},
    {TFilterOp::NotEquals, "not equals", "<>"},
    {TFilterOp::Contains, "contains", ""},
    {TFilterOp::NotContains, "does not contain", ""},
    {TFilterOp::BeginsWith, "begins with", ""},
    {TFilterOp::Greater, "greater than", ">"},
    {TFilterOp::GreaterOrEqual, "greater or equal", ">="},
    {TFilterOp::Less, "less than", "<"},
    {TFilterOp::LessOrEqual, "less or equal", "<="},
    {TFilterOp::IsEmpty, "is empty", ""},
    {TFilterOp::IsNotEmpty, "is not empty", ""},
    {TFilterOp::InList, "in", ""},
};

const TOpInfo& info(TFilterOp op) {
  for (const TOpInfo& i : kOps)
    if (i.op == op) return i;
  // An operator missing from kOps reads as the first entry.
  return kOps[0];
}

bool number(const QString& s, double* v) {
  bool ok = false;
  *v = s.trimmed().toDouble(&ok);
  // Blanks around the number are allowed, but an empty or all-blank text is not a number.
  return ok && !s.trimmed().isEmpty();
}

// <0, 0, >0: as numbers when both are numbers, else as texts ignoring case.
int compare(const QString& a, const QString& b) {
  double x, y;
  // "10" > "9" as numbers; "abc" < "ABD" as texts, case ignored.
  if (number(a, &x) && number(b, &y)) return x < y ? -1 : (x > y ? 1 : 0);
  return QString::compare(a, b, Qt::CaseInsensitive);
}

bool same(const QString& a, const QString& b) {
  double x, y;
  if (number(a, &x) && number(b, &y)) return x == y;
  return a == b;
}

QString quoted(const QString& v) {
  double x;
  // A number with no surrounding blanks stays bare. " 5" or abc"d get quoted, with backslash and
  // quote escaped: "abc\"d".
  if (number(v, &x) && v == v.trimmed()) return v;
  QString q = v;
  q.replace('\\', QLatin1String("\\\\"));
  q.replace('"', QLatin1String("\\\""));
  return '"' + q + '"';
}

}  // namespace

QString FilterOpName(TFilterOp op) { return QString::fromLatin1(info(op).name); }

bool FilterOpFromName(const QString& name, TFilterOp* op) {
  for (const TOpInfo& i : kOps)
    if (name == QLatin1String(i.name)) {
      *op = i.op;
      return true;
    }
  return false;
}

bool FilterOpNeedsValue(TFilterOp op) {
  // InList reads its list from values, not from value.
  return op != TFilterOp::IsEmpty && op != TFilterOp::IsNotEmpty && op != TFilterOp::InList;
}

bool TFilterCondition::matches(const QString& cell) const {
  switch (op) {
    case TFilterOp::Equals: return same(cell, value);
    case TFilterOp::NotEquals: return !same(cell, value);
    case TFilterOp::Contains: return cell.contains(value, Qt::CaseInsensitive);
    case TFilterOp::NotContains: return !cell.contains(value, Qt::CaseInsensitive);
    case TFilterOp::BeginsWith: return cell.startsWith(value, Qt::CaseInsensitive);
    case TFilterOp::Greater: return compare(cell, value) > 0;
    case TFilterOp::GreaterOrEqual: return compare(cell, value) >= 0;
    case TFilterOp::Less: return compare(cell, value) < 0;
    case TFilterOp::LessOrEqual: return compare(cell, value) <= 0;
    case TFilterOp::IsEmpty: return cell.isEmpty();
    case TFilterOp::IsNotEmpty: return !cell.isEmpty();
    case TFilterOp::InList:
      // An empty list accepts no cell.
      return std::any_of(values.begin(), values.end(), [&](const QString& v) { return same(cell, v); });
  }
  return false;
}

QString TFilterCondition::text() const {
  const TOpInfo& i = info(op);
  switch (op) {
    case TFilterOp::IsEmpty:
    case TFilterOp::IsNotEmpty: return column + ' ' + QLatin1String(i.name);
    case TFilterOp::InList: {
      QStringList q;
      for (const QString& v : values) q << quoted(v);
      return column + QLatin1String(" in (") + q.join(QLatin1String(", ")) + ')';
    }
    default: {
      const QString word = *i.symbol ? QString::fromLatin1(i.symbol) : QString::fromLatin1(i.name);
      const bool textOp = op == TFilterOp::Contains || op == TFilterOp::NotContains || op == TFilterOp::BeginsWith;
      QString v = quoted(value);
      // Text operators always show quotes. A value left bare by quoted is a number and holds no
      // quote or backslash, so it is wrapped as is: contains "12".
      if (textOp && !v.startsWith('"')) v = '"' + value + '"';
      return column + ' ' + word + ' ' + v;
    }
  }
}

const TFilterCondition* TRowFilter::condition(const QString& column) const {
  for (const TFilterCondition& c : conditions_)
    if (c.column == column) return &c;
  return nullptr;
}

void TRowFilter::setCondition(const TFilterCondition& condition) {
  for (TFilterCondition& c : conditions_)
    if (c.column == condition.column) {
      c = condition;
      return;
    }
  // A new column is appended; a replaced one keeps its place.
  conditions_.push_back(condition);
}

void TRowFilter::removeCondition(const QString& column) {
  std::erase_if(conditions_, [&](const TFilterCondition& c) { return c.column == column; });
}

bool TRowFilter::accepts(const std::function<QString(const QString&)>& cell) const {
  // Stops at the first failing condition; an empty filter accepts every row.
  for (const TFilterCondition& c : conditions_)
    if (!c.matches(cell(c.column))) return false;
  return true;
}

QString TRowFilter::text() const {
  QStringList parts;
  for (const TFilterCondition& c : conditions_) parts << c.text();
  return parts.join(QLatin1String(" and "));
}

QByteArray TRowFilter::toJson() const {
  QJsonArray list;
  for (const TFilterCondition& c : conditions_) {
    QJsonObject o;
    o["column"] = c.column;
    o["op"] = FilterOpName(c.op);
    if (c.op == TFilterOp::InList) o["values"] = QJsonArray::fromStringList(c.values);
    else if (FilterOpNeedsValue(c.op)) o["value"] = c.value;
    list.append(o);
  }
  QJsonObject root;
  // The format and version tags are written, but fromJson reads only "conditions".
  root["format"] = QStringLiteral("trellisa-grid-filter");
  root["version"] = 1;
  root["conditions"] = list;
  return QJsonDocument(root).toJson();
}

bool TRowFilter::fromJson(const QByteArray& json) {
  QJsonParseError err;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
  if (err.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonValue list = doc.object().value("conditions");
  if (!list.isArray()) return false;
  std::vector<TFilterCondition> read;
  for (const QJsonValue& v : list.toArray()) {
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    TFilterCondition c;
    c.column = o.value("column").toString();
    // A condition with no column or an unknown operator rejects the whole file.
    if (c.column.isEmpty() || !FilterOpFromName(o.value("op").toString(), &c.op)) return false;
    // A missing "value" or "values" reads as empty.
    c.value = o.value("value").toString();
    for (const QJsonValue& x : o.value("values").toArray()) c.values << x.toString();
    read.push_back(c);
  }
  TRowFilter f;
  // Parsed into a separate filter first, so a failure leaves *this unchanged. Two entries for one
  // column keep the later one.
  for (const TFilterCondition& c : read) f.setCondition(c);
  *this = f;
  return true;
}

bool TRowFilter::save(const QString& path, QString* error) const {
  return WriteFileAtomically(path, toJson(), error, TFileAccess::Private);
}

bool TRowFilter::load(const QString& path) {
  QFile f(path);
  // An unopenable file returns false and leaves the filter unchanged.
  if (!f.open(QIODevice::ReadOnly)) return false;
  return fromJson(f.readAll());
}

QString FilterFilePath(const QString& layoutsFolder, const QString& caption) {
  QString name = caption;
  name.replace('/', '_');
  name.replace('\\', '_');
  // The folder is joined without a separator, so it must end with one. Example: "a/b" gives
  // "a_b.filter".
  return layoutsFolder + name + QStringLiteral(".filter");
}
