/*
 * Helpers of the design model: visibility flags to and from a text of "1" and "0", numbering,
 * finding and removing tables by identifier, and the field list a new structure table starts with.
 */
#include "designer/Design.h"

#include <algorithm>

QString TDesignTable::VisText() const {
  QString vis;
  // One character per flag in enum order; the default flags give "11100000".
  for (bool on : Flags) vis += on ? u'1' : u'0';
  return vis;
}

void TDesignTable::SetVisText(const QString& vis) {
  // Any character other than '1' clears its flag; characters past the eighth are ignored.
  for (int k = 0; k < kFlagCount; ++k) Flags[k] = k < vis.size() && vis[k] == u'1';
}

int TDesign::NextTableNumber() const {
  int highest = 0;
  // highest starts at 0, so the result is at least 1 even when every identifier is zero or
  // negative.
  for (const auto& t : Tables) highest = std::max(highest, t->TableIdentifier);
  return highest + 1;
}

TDesignTable* TDesign::FindTable(int identifier) const {
  for (const auto& t : Tables)
    if (t->TableIdentifier == identifier) return t.get();
  return nullptr;
}

void TDesign::RemoveTable(int identifier) {
  // A link is dropped when either of its ends is the removed table.
  Links.removeIf([&](const TTableLink& l) { return l.TableIdentifier1 == identifier || l.TableIdentifier2 == identifier; });
  std::erase_if(Tables, [&](const auto& t) { return t->TableIdentifier == identifier; });
}

void InitStructureFields(TMemTable& rows) {
  rows.clear();
  rows.addField(QStringLiteral("RecId"), TMemFieldType::Integer);
  rows.addField(QStringLiteral("Order"), TMemFieldType::Integer);
  // Field, Type, NULL and Default are text fields of length 255.
  for (const char* name : {"Field", "Type", "NULL", "Default"}) rows.addField(QLatin1String(name), TMemFieldType::Text, 255);
  rows.addField(QStringLiteral("Primary"), TMemFieldType::Boolean);
  rows.addField(QStringLiteral("Key"), TMemFieldType::Text, 255);
}

void AddExtraField(TMemTable& rows) { rows.addField(QStringLiteral("Extra"), TMemFieldType::Text, 20); }
