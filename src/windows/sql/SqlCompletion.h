#pragma once
// Which names the SQL editor offers for the word at the caret (Ctrl+Space, and after a "."):
//   "x."     the tables of database x, and the columns of table x (a table of the window's
//            database, or a table or alias the statement under the caret names);
//   "d.t."   the columns of table t of database d;
//   anywhere else: the columns of the tables the statement names, the tables of the window's
//            database, the databases, then the keywords.
// Only names starting with what is typed of the word (any case) are offered, each once.
// A name goes into the text as it is when it is a plain word and no keyword, otherwise quoted
// (QuoteName); a word begun with a backtick always gets the quoted form.
#include "windows/sql/SqlText.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where the names come from (the window: the tree, and the server read once per table).
class TNameSource {
public:
  virtual ~TNameSource() = default;
  virtual QStringList databases() = 0;
  virtual QStringList tables(const QString& database) = 0;
  virtual QStringList columns(const QString& database, const QString& table) = 0;
};

enum class TNameKind { Column, Table, Database, Keyword };

struct TCompletionItem {
  QString name;    // as listed
  QString insert;  // as it goes into the text
  TNameKind kind = TNameKind::Keyword;
  bool operator==(const TCompletionItem&) const = default;
};

struct TCompletion {
  int start = 0;  // column where the word being completed starts (a backtick included)
  QString typed;  // what of the name is typed so far (without a backtick)
  QList<TCompletionItem> items;
};

// A table a statement names, with its database (empty: the window's) and its alias.
struct TTableRef {
  QString database;
  QString table;
  QString alias;
  bool operator==(const TTableRef&) const = default;
};

// The tables named after FROM (and its commas), JOIN, UPDATE, INTO, TABLE and DESCRIBE.
QList<TTableRef> TablesNamedIn(const QString& statement);

class TSqlCompletion {
public:
  TSqlCompletion(TNameSource& names, const QString& database) : names_(names), database_(database) {}

  // Nothing is offered inside a string or a comment.
  TCompletion at(const QStringList& lines, TTextPos caret) const;

  // The keywords offered, upper case.
  static const QStringList& keywords();
  static bool isKeyword(const QString& word);
  // name as it goes into the text (see above).
  static QString insertion(const QString& name, bool quoted = false);

private:
  TNameSource& names_;
  QString database_;
};
