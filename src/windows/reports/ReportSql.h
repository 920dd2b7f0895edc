#pragma once
// Turning a report's SQL into the one query that feeds the report.
//
// Parameters. A parameter named cust is written in the SQL as begin tag + cust + end tag
// (<P>cust<\P> with the default tags). For each parameter row, in the order the table stores
// them: when the text holds its tag, the tag is what gets replaced; otherwise, when the text
// holds the name itself, every occurrence of the name (also inside longer words); otherwise
// the parameter is not asked. A parameter with an empty name replaces only its tag.
//
// The places to replace are found in the SQL as written, before any value goes in, so a value
// is never searched for another parameter's tag and can never change the statement:
//   inside '...' or "..."  the value is escaped for that quote and the connection's mode
//                          (quotes doubled; backslashes doubled unless NO_BACKSLASH_ESCAPES),
//   inside `...`           backticks are doubled,
//   inside a comment       it may not hold a line break or "*/",
//   anywhere else          it must be a number, a name (dotted names too), a comma list of
//                          these, or a date YYYY-MM-DD [HH:MM:SS] (blanks around are kept;
//                          an empty value is allowed).
// A Number parameter's value must be a number wherever it stands. A refused value is
// explained (naming the parameter) and the same dialog comes again with the value entered.
// The report's run-after SQL gets the same values by the same rules.
//
// Statements. Lines whose first character is "#" or whose first two are "//" (outside quoted
// texts and comments) are dropped; the access layer's splitter cuts the rest into statements
// (quotes, comments, "delimiter" lines). The first statement that returns rows (SELECT, SHOW,
// DESCRIBE, CHECK, EXPLAIN) is the data query; the statements before it are sent after "use"
// + the database, the ones after it never.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TMemTable;
class TMyConnection;
class TReportNode;

namespace ReportSql {

// Where a place to replace stands in the SQL.
enum class TPlace { Plain, SingleQuoted, DoubleQuoted, Backticks, Comment };

// The places of target in text (non-overlapping, left to right), as [start, start + size).
struct TOccurrence {
  qsizetype start = 0;
  TPlace place = TPlace::Plain;
};
QList<TOccurrence> FindOccurrences(const QString& text, const QString& target);

// The value as it goes in at a place; nullopt when it may not stand there.
std::optional<QString> ValueFor(TPlace place, const QString& value, bool noBackslashEscapes);
// A number: [+-]digits[.digits][e[+-]digits] (or .digits), blanks around allowed.
bool IsNumber(const QString& value);

// What one parameter replaces in a text: the tag when the text holds it, else the name when
// not empty and in the text, else "".
QString TargetIn(const QString& text, const QString& name, const QString& beginTag, const QString& endTag);

// A text with its parameters' values put in.
class TSubstitution {
public:
  explicit TSubstitution(const QString& text) : text_(text) {}
  // Claims the free places of target (places inside an earlier parameter's are left out).
  // Returns how many were claimed.
  int claim(int parameter, const QString& target);
  // Whether the value may stand at every place claimed for the parameter.
  bool accepts(int parameter, const QString& value, bool noBackslashEscapes) const;
  void setValue(int parameter, const QString& value) { values_[parameter] = value; }
  // The text with every claimed place replaced by its parameter's value.
  QString result(bool noBackslashEscapes) const;

private:
  struct TClaim {
    qsizetype start, size;
    TPlace place;
    int parameter;
  };
  QString text_;
  QList<TClaim> claims_;
  QHash<int, QString> values_;
};

// The report SQL and its run-after SQL with the parameter values in.
struct TAskedSql {
  QString sql;
  QString after;
};

// Asks the values of the parameters (params may be null: no parameters) through the prompter
// and puts them into sql and after; nullopt when the user cancels a dialog.
std::optional<TAskedSql> AskParams(const QString& sql, const QString& after, const TMemTable* params,
                                   const QString& beginTag, const QString& endTag, bool noBackslashEscapes);

// The text without its "#" and "//" lines (outside quoted texts and comments).
QString DropCommentLines(const QString& text);
// The statements of a text (comment lines dropped). Throws EMyError for a "delimiter" line
// without a separator.
QStringList Statements(const QString& text);
bool IsQueryStatement(const QString& statement);

// Sends "use" + the database and the statements before the data query on conn and returns the
// data query; "" (nothing sent) when the text holds no query. Errors are thrown (EMyError).
QString PrepareQuery(const QString& text, TMyConnection& conn, const QString& database);
// Sends every statement of the run-after SQL on conn.
void RunAfter(const QString& text, TMyConnection& conn);

}  // namespace ReportSql
