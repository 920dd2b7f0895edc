#pragma once
// The comparison rules of design synchronisation and the pieces of SQL they decide.
//
//   SameColumnType("INT(11) unsigned", "int unsigned")   -> true (display width, letter case)
//   SameColumnType("enum('A')", "enum('a')")             -> false (quoted values keep their case)
//   NullableText("NO") -> false, NullableText("") -> false, NullableText("Yes") -> true
//   DefaultSql("5", "int(11)", conn)         -> 5
//   DefaultSql("007", "varchar(3)", conn)    -> '007'
//   DefaultSql("current_timestamp(3)", ...)  -> current_timestamp(3)
//   ExtraSql("DEFAULT_GENERATED on update CURRENT_TIMESTAMP") -> "on update CURRENT_TIMESTAMP"
#include <QString>

class TMyConnection;

// Types equal ignoring letter case outside quotes, blanks, and integer display widths.
bool SameColumnType(const QString& a, const QString& b);
// Nullability by meaning: empty or "NO" (any case) is NOT NULL.
bool NullableText(const QString& nullText);
// A default value as SQL: bare for numbers of numeric types, bit literals of bit types and the
// current-timestamp forms; QuoteValue otherwise.
QString DefaultSql(const QString& value, const QString& type, TMyConnection* conn);
// Defaults equal as text; current-timestamp forms by meaning; numbers of numeric types by value.
bool SameDefault(const QString& design, const QString& server, const QString& type);
// Extra without the words that are not SQL (VIRTUAL/STORED/PERSISTENT GENERATED,
// DEFAULT_GENERATED).
QString ExtraSql(const QString& extra);
// An Extra that marks a generated column (VIRTUAL, STORED or PERSISTENT GENERATED).
bool IsGeneratedExtra(const QString& extra);
// The engine of a CREATE TABLE text: the word after "engine=" (any case) in the table options,
// lower case; "" when there is none.
QString EngineOfCreateTable(const QString& createTable);

bool IsNumericType(const QString& type);
bool IsTextType(const QString& type);  // char, varchar, the texts, enum, set
bool IsTimestampForm(const QString& value);
// Letters, digits and "_" only: an engine or collation that may be written bare.
bool IsPlainWord(const QString& word);
