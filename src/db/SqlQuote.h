#pragma once
// The one way the program writes names and values into SQL it builds itself.
//   QuoteName("order")                -> `order`            (inner backticks doubled)
//   QuoteValue("O'Brien", conn)       -> 'O\'Brien'         (escaped for the connection)
//   QuoteValue(QVariant())            -> NULL
//   QuoteValue(QVariant(42))          -> 42
//   QuoteValue(QByteArray("\x01\xff")) -> X'01FF'
//   QuoteLikePattern("my_table")      -> 'my\\_table'       (an exact match for LIKE)
// SQL the user writes and runs is sent as written and never goes through here.
#include <QByteArray>
#include <QString>
#include <QVariant>

class TMyConnection;

// A name (database, table, column, ...) as a backtick-quoted identifier.
QString QuoteName(const QString& name);

// A text as a single-quoted literal. With a conn it is escaped for the connection's character
// set and SQL mode (NO_BACKSLASH_ESCAPES included); a closed conn uses the mode it had when it
// was last open, and one never opened refuses (EMyError) a text with a backslash (see
// TMyConnection::escape). Without a conn: the standard backslash escapes of \0, \n, \r,
// \\, ', " and \x1a.
QString QuoteValue(const QString& value, TMyConnection* conn = nullptr);
QString QuoteValue(const char* value, TMyConnection* conn = nullptr);
// Bytes as a hexadecimal literal X'...': binary values round-trip byte-exact.
QString QuoteValue(const QByteArray& value, TMyConnection* conn = nullptr);
// NULL for a null (invalid) variant; booleans as 1/0; numbers bare; QByteArray as X'...';
// dates and times in ISO form, quoted; anything else as its text, quoted.
// Throws EMyError for a number SQL cannot write (NaN, infinity).
QString QuoteValue(const QVariant& value, TMyConnection* conn = nullptr);

// A name in a database: `database`.`name` (both quoted as by QuoteName).
QString Qualified(const QString& database, const QString& name);

// A quoted literal that matches exactly the given name with LIKE (as in SHOW TABLES LIKE):
// "\", "_" and "%" are escaped first.
QString QuoteLikePattern(const QString& name, TMyConnection* conn = nullptr);

// The standard backslash escaping used when no connection is at hand.
QByteArray EscapeStandard(const QByteArray& raw);
