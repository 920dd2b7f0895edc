#pragma once
// Cutting a multi-statement SQL text into statements, as the mysql command-line client does:
// - statements end at the separator (";" at first) outside quotes, backticks and comments;
// - a line whose first word is "delimiter" (any case), standing where a statement would begin,
//   sets a new separator: "delimiter $$" ... "$$" ... "delimiter ;";
// - '...', "..." (with backslash escapes and doubled quotes) and `...` (doubled backticks)
//   are read whole, so a separator inside them does not cut;
// - "-- " and "#" comments run to the line end, "/* */" comments to their close; comments
//   before a statement are dropped, comments inside one are kept (routine bodies keep them);
//   "/*! ... */" conditional comments are statement text;
// - statements are trimmed; empty ones are dropped.
#include <QString>
#include <QStringList>

class TScriptSplitter {
public:
  explicit TScriptSplitter(const QString& text) : s_(text) {}

  // The next statement; false at the end of the text. Throws EMyError for a "delimiter" line
  // without a separator.
  bool next(QString& statement);
  // Characters of the text consumed so far (for progress).
  qsizetype position() const { return pos_; }
  // Where the statement next() returned last stands in the text: its first character and
  // just past its last one (the separator not included).
  qsizetype statementStart() const { return start_; }
  qsizetype statementEnd() const { return end_; }
  qsizetype size() const { return s_.size(); }
  QString delimiter() const { return delimiter_; }

private:
  void skipBlanksAndComments();
  bool atLineStart() const;
  bool readDelimiterCommand();

  QString s_;
  qsizetype pos_ = 0;
  qsizetype start_ = 0;
  qsizetype end_ = 0;
  QString delimiter_ = QStringLiteral(";");
};

// All statements of a text (see TScriptSplitter).
QStringList SplitScript(const QString& text);
