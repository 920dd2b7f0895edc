#pragma once
// A database design: its settings, its tables (each with its own connection values, place
// on the canvas, visibility flags and column rows) and the links between table columns.
#include "app/MemTable.h"

#include <QList>
#include <QString>
#include <array>
#include <memory>
#include <vector>

// The eight visibility flags of a design table, in this order.
enum TTableFlag {
  kShowHeader, kShowFieldName, kShowFieldType, kShowPrimary, kShowKeys, kShowComplexKeys, kShowUniqueKeys,
  kShowExtra, kFlagCount
};

struct TDesignTable {
  QString TableName;
  QString TableHost, TableDatabase, TableUser, TablePassword, TablePort;
  int TableX = 1, TableY = 1, TableW = 70, TableH = 1;
  std::array<bool, kFlagCount> Flags{true, true, true, false, false, false, false, false};
  int TableIdentifier = 0;
  QString TableStorage;
  QString TableCharset;
  // The column rows: RecId, Order, Field, Type, NULL, Default, Primary, Key, then the
  // "Complex_key " / "Unique_key " fields, and Extra last.
  TMemTable mdStruct;
  // The table file named in the design file it was read from (empty for a new table).
  QString TableFile;
  // The server's side as the last synchronisation read it (never saved): its column rows in
  // the fields of mdStruct, and its storage engine in lower case.
  TMemTable mdSync;
  QString ServerStorage;

  // TableVis: the flags as eight characters, "1" for on, flag 1 first.
  QString VisText() const;
  // Character k (from the left) "1" sets flag k; a missing character counts as "0".
  void SetVisText(const QString& vis);
};

struct TTableLink {
  int TableIdentifier1 = 0;
  QString TableField1;
  int TableIdentifier2 = 0;
  QString TableField2;
  bool operator==(const TTableLink&) const = default;
};

struct TDesign {
  QString Name, Host, Database, User, Pass, Port;
  int TableProperties = 1;  // 1 "Design", 2 "Table"
  bool Confirm = true;
  QString StorageEngine = QStringLiteral("MyISAM");
  std::vector<std::shared_ptr<TDesignTable>> Tables;
  QList<TTableLink> Links;

  // The highest TableIdentifier + 1 (1 for a design without tables).
  int NextTableNumber() const;
  // The first table with that number, null when none.
  TDesignTable* FindTable(int identifier) const;
  // Removes the table(s) with that number and every link to or from them.
  void RemoveTable(int identifier);
};

// The fields a new structure starts with (RecId, Order, Field, Type, NULL, Default, Primary,
// Key); Extra is added by the caller after the rows, as it is always the last field.
void InitStructureFields(TMemTable& rows);
void AddExtraField(TMemTable& rows);
