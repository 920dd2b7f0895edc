#pragma once
// Small lexical helpers shared by the script splitter and the password masking of the SQL
// monitor: where a quoted text or a comment that starts at a position ends.
#include <QString>

namespace SqlLexer {

// s[i] is ', " or `: the index just past the matching closing quote (s.size() when the text
// is not closed; *closed then tells false). Inside '...' and "..." a backslash escapes the next
// character; in all three a doubled quote stands for one quote character.
qsizetype skipQuoted(const QString& s, qsizetype i, bool* closed = nullptr);

// When a comment starts at i ("-- " up to the line end, "#" up to the line end, "/* ... */"):
// the index just past it (a line comment ends before its line break). Otherwise -1.
// Executable comments ("/*!...", "/*M!...") and optimizer hints ("/*+...") are not comments
// here: the server runs their content, so they are read as statement text.
qsizetype commentEnd(const QString& s, qsizetype i);

// Letters, digits, "_" and "$": the characters of a bare identifier or keyword.
inline bool isWordChar(QChar c) {
  return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

}  // namespace SqlLexer
