#pragma once
// Which statement of an SQL window's text Ctrl+Enter runs. The text is cut exactly as a run
// cuts it (comment lines dropped, then the access layer's splitter: quotes, comments,
// "delimiter" lines), so the statement found is the one a full run would send.
//
// For a caret
// - inside a statement, or just past its separator: that statement;
// - after a statement's separator on the same line (blanks or a comment between): that one;
// - anywhere else (blank lines, comments between statements): the next statement, or the
//   last one when none follows.
#include "windows/sql/SqlRun.h"

#include <QList>
#include <QStringList>

#include <optional>

class TStatementLocator {
public:
  // Throws EMyError for a "delimiter" line without a separator.
  explicit TStatementLocator(const QStringList& lines);

  // None when the text holds no statement.
  std::optional<TSqlStatement> at(TTextPos caret) const;
  const QList<TSqlStatement>& statements() const { return statements_; }

private:
  QList<TSqlStatement> statements_;
};
