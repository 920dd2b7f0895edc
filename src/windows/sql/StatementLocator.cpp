/*
 * Keeps the non-empty statements the run's splitter cuts from the text; at tries a statement
 * spanning the caret, then one ending earlier on the caret's line, then the next one, and finally
 * the last.
 */
#include "windows/sql/StatementLocator.h"

namespace {

// Compares line first, then column; equal positions are not Before, so a caret on either end of a
// statement counts as inside it.
bool Before(TTextPos a, TTextPos b) { return a.line < b.line || (a.line == b.line && a.column < b.column); }

}  // namespace

TStatementLocator::TStatementLocator(const QStringList& lines) {
  for (const TSqlStatement& st : PrepareStatements(lines, {}).statements)
    if (!st.text.isEmpty()) statements_ << st;  // not the stand-in of an empty text
}

std::optional<TSqlStatement> TStatementLocator::at(TTextPos caret) const {
  for (const TSqlStatement& st : statements_)
    if (!Before(caret, st.from) && !Before(st.to, caret)) return st;
  // Past a separator on the caret's own line.
  for (auto it = statements_.crbegin(); it != statements_.crend(); ++it)
    if (Before(it->to, caret)) {
      if (it->to.line == caret.line) return *it;
      break;
    }
  for (const TSqlStatement& st : statements_)
    if (Before(caret, st.from)) return st;
  if (statements_.isEmpty()) return std::nullopt;
  return statements_.last();
}
