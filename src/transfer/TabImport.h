#pragma once
// "Import from Tab separated file": the rows of a tab-separated file (TabFile.h) inserted into
// one table, each table column taking the file column the user assigns to it.
//
// The rows go in as multi-row INSERT statements ("insert into `db`.`t`  (`a`, `b`) values
// (...), (...)"), a statement sent as soon as it is longer than 10000 characters; names quoted,
// values as QuoteValue literals holding exactly the file's text ('' for an empty value), with
// "," made "." in the columns that ask for it.
//
// Nothing is half-imported without the user knowing: on a table whose engine has transactions
// the whole import is one transaction, and the first problem (a statement the server refuses,
// a line whose number of values differs from the first line's, a byte that is not text) rolls
// it back: "Data import failed!", the line or lines, the reason, "Nothing was imported.". On
// other engines the whole file is checked first, and a refused statement stops the import
// saying which lines went in. Blank lines at the end of the file are ignored.
#include <QString>
#include <QStringList>

class TMyConnection;
class TWait;

struct TImportField {
  QString name;          // FieldName: the table column
  int column = 0;        // ColumnIndexToAdd: file column from 1; 0 leaves the table column out
  bool commaToDot = false;  // ZarezToTocka
};

class TTabImport {
public:
  // connection: the database node's; its settings serve a connection of the import's own.
  TTabImport(TMyConnection* connection, const QString& database, const QString& table, const QString& path);

  // Reads the table's columns ("describe"; column k takes file column k) and the file's first
  // record. False when the file is empty. Throws EMyError (the table) or TTabFileError (the file).
  bool open();

  QList<TImportField> fields;  // mdFields
  // The "Columns in a file:" entries: "1.  first value", "2.  second value", ...
  QStringList fileColumns() const;
  // Clear: every table column left out.
  void clear();
  // Import data!: the message to show afterwards. wait (may be null) shows the progress and
  // offers Cancel, which undoes the import where the engine can.
  QString run(bool skipFirstRow, TWait* wait = nullptr);

private:
  TMyConnection* conn_;
  QString database_;
  QString table_;
  QString path_;
  QStringList firstValues_;
};

// The start of every statement of the import.
QString ImportHead(const QString& database, const QString& table, const QStringList& names);
