// Quoting of names and values, without and with a connection, and the port text helper.
#include "DbTestUtil.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

#include <limits>

TEST(QuoteName, BackticksWithInnerBackticksDoubled) {
  const struct { const char* name; const char* quoted; } cases[] = {
      {"plain", "`plain`"},
      {"order", "`order`"},
      {"with space", "`with space`"},
      {"a`b", "`a``b`"},
      {"``", "``````"},
      {"", "``"},
      {"x'; DROP TABLE t; --", "`x'; DROP TABLE t; --`"},
  };
  // Inner backticks are doubled: "``" becomes six backticks, the doubled pair plus the outer pair.
  for (const auto& c : cases) EXPECT_EQ(QuoteName(QString::fromUtf8(c.name)), QString::fromUtf8(c.quoted)) << c.name;
  // Characters outside ASCII pass through unchanged.
  EXPECT_EQ(QuoteName(QStringLiteral("tâble€")), QStringLiteral("`tâble€`"));
}

// Without a connection, QuoteValue uses backslash escapes: quote, double quote, backslash, newline
// and carriage return, NUL as \0 and character 0x1a as \Z.
TEST(QuoteValue, TextWithoutConnectionUsesStandardEscapes) {
  const struct { QString value; QString quoted; } cases[] = {
      {"abc", "'abc'"},
      {"", "''"},
      {"O'Brien", "'O\\'Brien'"},
      {"say \"hi\"", "'say \\\"hi\\\"'"},
      {"back\\slash", "'back\\\\slash'"},
      {"line\nbreak\r", "'line\\nbreak\\r'"},
      {QString(QChar(0)) + "z", "'\\0z'"},
      {QString(QChar(0x1a)), "'\\Z'"},
      {"x' OR '1'='1", "'x\\' OR \\'1\\'=\\'1'"},
      {"ünï€😀", "'ünï€😀'"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteValue(c.value), c.quoted) << c.value.toStdString();
}

TEST(QuoteValue, VariantsByType) {
  // Invalid and nullptr variants give NULL, bools 1 and 0, integers full precision up to the
  // unsigned 64-bit maximum, doubles their short form, byte arrays a hex literal, and dates and
  // times a quoted text with milliseconds only when they are non-zero.
  const struct { QVariant value; QString quoted; } cases[] = {
      {QVariant(), "NULL"},
      {QVariant::fromValue(nullptr), "NULL"},
      {QVariant(QString()), "''"},
      {QVariant(true), "1"},
      {QVariant(false), "0"},
      {QVariant(42), "42"},
      {QVariant(qlonglong(-9007199254740993LL)), "-9007199254740993"},
      {QVariant(qulonglong(18446744073709551615ULL)), "18446744073709551615"},
      {QVariant(0.1), "0.1"},
      {QVariant(-2.5e-7), "-2.5e-07"},
      {QVariant(QByteArray("\x00\x01\xff'", 4)), "X'0001FF27'"},
      {QVariant(QByteArray()), "X''"},
      {QVariant(QDate(2024, 2, 29)), "'2024-02-29'"},
      {QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5))), "'2024-01-02 03:04:05'"},
      {QVariant(QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 120))), "'2024-01-02 03:04:05.120'"},
      {QVariant(QTime(23, 59, 1)), "'23:59:01'"},
      {QVariant(QStringLiteral("it's")), "'it\\'s'"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteValue(c.value), c.quoted) << c.quoted.toStdString();
  // NaN and infinity have no SQL literal, so QuoteValue throws EMyError for them.
  EXPECT_THROW(QuoteValue(QVariant(std::numeric_limits<double>::quiet_NaN())), EMyError);
  EXPECT_THROW(QuoteValue(QVariant(std::numeric_limits<double>::infinity())), EMyError);
}

TEST(QuoteLikePattern, EscapesWildcardsForAnExactMatch) {
  // "_" and "%" get a backslash for LIKE, and that backslash is escaped again for the string
  // literal, so my_table becomes 'my\\_table'; a backslash of the name is doubled by LIKE and both
  // are doubled by the literal, giving four.
  const struct { QString name; QString quoted; } cases[] = {
      {"plain", "'plain'"},
      {"my_table", "'my\\\\_table'"},
      {"100%", "'100\\\\%'"},
      {"a\\b", "'a\\\\\\\\b'"},
      {"it's", "'it\\'s'"},
  };
  for (const auto& c : cases) EXPECT_EQ(QuoteLikePattern(c.name), c.quoted) << c.name.toStdString();
}

TEST(PortFromText, NumbersEmptyAndGarbage) {
  // Empty or blank text gives the default 3306, and blanks around a number are ignored.
  EXPECT_EQ(PortFromText(""), 3306);
  EXPECT_EQ(PortFromText("  "), 3306);
  EXPECT_EQ(PortFromText("3307"), 3307);
  EXPECT_EQ(PortFromText(" 1 "), 1);
  EXPECT_EQ(PortFromText("65535"), 65535);
  // Only whole numbers from 1 to 65535 are accepted; the message quotes the input as given, and
  // the code is 0.
  for (const char* bad : {"abc", "33o6", "0", "65536", "-1", "3306x", "1.5"}) {
    try {
      PortFromText(QString::fromLatin1(bad));
      ADD_FAILURE() << "no error for " << bad;
    } catch (const EMyError& e) {
      EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid port number").arg(bad));
      EXPECT_EQ(e.code(), 0);
    }
  }
}

// Values quoted for a live connection come back from the server exactly as given, also with
// NO_BACKSLASH_ESCAPES, where the standard escapes would be wrong.
TEST(QuoteValue, RoundTripsThroughTheServer) {
  // The texts hold quotes, backslashes, a NUL, control characters, a character beyond 16 bits,
  // injection-like text and LIKE wildcards.
  const QStringList texts = {"plain", "O'Brien", "two\\back\\slashes", "quote\"double",
                             QString("nul") + QChar(0) + "inside", "line\nbreak\ttab",
                             "ünï€😀", "x' OR '1'='1", "%_like_%"};
  // Each mode runs on a new connection; under NO_BACKSLASH_ESCAPES the connection-aware quoting
  // must not rely on backslashes.
  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    TMyConnection c;
    pointAtTestServer(c);
    c.setConnected(true);
    c.ExecSQL(QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode));
    for (const QString& t : texts) {
      TMyQuery q(&c);
      // The second column quotes the UTF-8 bytes as a QByteArray variant, and cellBytes compares
      // them byte for byte.
      q.Open("SELECT " + QuoteValue(t, &c) + ", " + QuoteValue(QVariant(t.toUtf8()), &c));
      EXPECT_EQ(q.cellText(0, 0), t) << mode;
      EXPECT_EQ(q.cellBytes(0, 1), t.toUtf8()) << mode;
    }
    TMyQuery like(&c);
    like.Open("SELECT 'my_table' LIKE " + QuoteLikePattern("my_table", &c) + ", 'myXtable' LIKE " +
              QuoteLikePattern("my_table", &c));
    // The backslash escapes "_" in LIKE in both modes (the server keeps it as LIKE's escape
    // character when string literals no longer use it).
    EXPECT_EQ(like.cellText(0, 0), "1") << mode;
    EXPECT_EQ(like.cellText(0, 1), "0") << mode;
  }
}

TEST(QuoteValue, AClosedConnectionEscapesForTheModeItLastHad) {
  const QString text = "back\\slash 'quoted'";
  TMyConnection never;
  // A connection that never connected has no known mode, so only text that quotes the same in both
  // modes is accepted: a doubled quote works in both, while a backslash depends on the mode and
  // throws.
  EXPECT_EQ(QuoteValue("O'Brien", &never), "'O''Brien'");  // the same in both modes
  EXPECT_THROW(QuoteValue(text, &never), EMyError);         // a backslash is not

  for (const char* mode : {"", "NO_BACKSLASH_ESCAPES"}) {
    TMyConnection c;
    pointAtTestServer(c);
    c.setConnected(true);
    c.ExecSQL(QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode));
    // After the close, QuoteValue still quotes for the sql_mode the session had before.
    c.setConnected(false);
    const QString literal = QuoteValue(text, &c);
    // Sent where that mode holds, the literal reads back as the text.
    TMyConnection check;
    // check is a separate connection set to the same mode, so the literal is checked where c
    // played no part.
    pointAtTestServer(check);
    check.ExecSQL(QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode));
    TMyQuery q(&check);
    q.Open("SELECT " + literal);
    EXPECT_EQ(q.cellText(0, 0), text) << mode << " " << literal.toStdString();
  }
}
