/*
 * Text handling for routine editors, with no connection involved. The kind helpers give the SQL
 * word and the tree kind strings. CreateScript wraps an editor text in "delimiter |" lines unless
 * it sets its own. A small tokenizer feeds ParseCreateHead, DroppedObjects and WithTriggerOrder,
 * which find the object a CREATE makes, the objects plain DROPs remove, and rewrite a trigger's
 * PRECEDES clause.
 */
#include "routines/RoutineScript.h"

#include "db/MyError.h"
#include "db/ScriptSplitter.h"
#include "db/SqlLexer.h"
#include "db/SqlQuote.h"

QString RoutineKindWord(TRoutineKind kind) {
  switch (kind) {
    case TRoutineKind::Trigger: return QStringLiteral("trigger");
    case TRoutineKind::Procedure: return QStringLiteral("procedure");
    case TRoutineKind::Function: return QStringLiteral("function");
  }
  return {};
}

QString RoutineNodeKind(TRoutineKind kind) {
  switch (kind) {
    // These strings are compared with the item's kind() in RoutineKindOfItem.
    case TRoutineKind::Trigger: return QStringLiteral("TTriggerNode");
    case TRoutineKind::Procedure: return QStringLiteral("TProcedureNode");
    case TRoutineKind::Function: return QStringLiteral("TFunctionNode");
  }
  return {};
}

QString RoutineFolderKind(TRoutineKind kind) {
  switch (kind) {
    case TRoutineKind::Trigger: return QStringLiteral("TTriggersNode");
    case TRoutineKind::Procedure: return QStringLiteral("TProceduresNode");
    case TRoutineKind::Function: return QStringLiteral("TFunctionsNode");
  }
  return {};
}

bool HasOwnDelimiter(const QString& text) {
  TScriptSplitter splitter(text);
  QString statement;
  try {
    // The splitter's delimiter changes as it passes a "delimiter" line, so a statement cut by
    // another separator, or a separator still changed at the end, means the text sets its own.
    while (splitter.next(statement))
      if (splitter.delimiter() != QLatin1String(";")) return true;
  } catch (const EMyError&) {
    return true;  // a "delimiter" line without a separator: the text speaks for itself
  }
  return splitter.delimiter() != QLatin1String(";");
}

QString CreateScript(const QString& text) {
  if (HasOwnDelimiter(text)) return text;
  // Example: "create procedure p() begin select 1; end" has no delimiter line, so it becomes
  // "delimiter |", the text, "|" and "delimiter ;", and its inner semicolon stays within the one
  // statement.
  return QStringLiteral("delimiter |\n") + text + QStringLiteral("\n|\ndelimiter ;\n");
}

namespace {

// A token of a statement: a word, a quoted text or identifier, or one other character, with
// its place in the text.
struct TToken {
  QString text;
  qsizetype start = 0;
  qsizetype end = 0;
  bool isWord(const char* word) const { return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; }
};

// Reads at most limit tokens: 64 covers a statement head, DroppedObjects asks for 12,
// WithTriggerOrder for 4096. Whitespace and comments are skipped, a quote runs to its close, a run
// of word characters is one token, anything else a single character.
QList<TToken> Tokens(const QString& s, int limit = 64) {
  QList<TToken> out;
  qsizetype i = 0;
  while (i < s.size() && out.size() < limit) {
    if (s[i].isSpace()) {
      ++i;
      continue;
    }
    if (const qsizetype e = SqlLexer::commentEnd(s, i); e >= 0) {
      i = e;
      continue;
    }
    qsizetype e = i + 1;
    if (s[i] == u'\'' || s[i] == u'"' || s[i] == u'`') e = SqlLexer::skipQuoted(s, i);
    else if (SqlLexer::isWordChar(s[i]))
      while (e < s.size() && SqlLexer::isWordChar(s[e])) ++e;
    out.append(TToken{s.mid(i, e - i), i, e});
    i = e;
  }
  return out;
}

QString Unquote(const QString& token) {
  // Only backquoted identifiers are unquoted, with doubled backquotes collapsed; text in single or
  // double quotes stays as written.
  if (token.size() >= 2 && token.startsWith(u'`') && token.endsWith(u'`')) return token.mid(1, token.size() - 2).replace(QStringLiteral("``"), QStringLiteral("`"));
  return token;
}

// The [db.]name at tokens[i]; i is moved past it.
bool ReadName(const QList<TToken>& t, int& i, QString* database, QString* name) {
  if (i >= t.size()) return false;
  QString first = Unquote(t[i].text);
  // An opening parenthesis right after the kind means the statement names no object.
  if (first.isEmpty() || first == QLatin1String("(")) return false;
  ++i;
  // Example: the tokens `db`, ".", `p` give database db and name p with i moved three tokens on; a
  // lone p clears the database.
  if (i + 1 < t.size() && t[i].text == QLatin1String(".")) {
    *database = first;
    *name = Unquote(t[i + 1].text);
    i += 2;
  } else {
    database->clear();
    *name = first;
  }
  return !name->isEmpty();
}

bool KindAt(const TToken& t, TRoutineKind* kind) {
  if (t.isWord("trigger")) *kind = TRoutineKind::Trigger;
  else if (t.isWord("procedure")) *kind = TRoutineKind::Procedure;
  else if (t.isWord("function")) *kind = TRoutineKind::Function;
  else return false;
  return true;
}

}  // namespace

bool ParseCreateHead(const QString& statement, TRoutineName* out) {
  const QList<TToken> t = Tokens(statement);
  if (t.isEmpty() || !t[0].isWord("create")) return false;
  for (int i = 1; i < t.size(); ++i) {
    TRoutineKind kind;
    if (!KindAt(t[i], &kind)) {
      // Only OR REPLACE, DEFINER = user and AGGREGATE stand before the kind.
      const QString& w = t[i].text;
      // Quoted words and words right after = or @ are the parts of a DEFINER user, as in
      // DEFINER=`root`@`localhost`; the parentheses come from CURRENT_USER(). Any other word
      // before the kind, as in CREATE TABLE, rejects the statement.
      const bool quoted = w.startsWith(u'`') || w.startsWith(u'\'') || w.startsWith(u'"');
      const bool afterSign = t[i - 1].text == QLatin1String("=") || t[i - 1].text == QLatin1String("@");
      if (quoted || afterSign || t[i].isWord("or") || t[i].isWord("replace") || t[i].isWord("definer") ||
          t[i].isWord("current_user") || t[i].isWord("aggregate") || w == QLatin1String("=") ||
          w == QLatin1String("@") || w == QLatin1String("(") || w == QLatin1String(")"))
        continue;
      return false;
    }
    int j = i + 1;
    if (j + 2 < t.size() && t[j].isWord("if") && t[j + 1].isWord("not") && t[j + 2].isWord("exists")) j += 3;
    TRoutineName name{kind, {}, {}};
    if (!ReadName(t, j, &name.database, &name.name)) return false;
    *out = name;
    return true;
  }
  return false;
}

bool CreatedObject(const QString& script, TRoutineName* out) {
  try {
    // The first statement with a CREATE head wins; a script the splitter cannot cut yields false.
    for (const QString& statement : SplitScript(script))
      if (ParseCreateHead(statement, out)) return true;
  } catch (const EMyError&) {
  }
  return false;
}

QList<TRoutineName> DroppedObjects(const QString& script) {
  QList<TRoutineName> out;
  QStringList statements;
  try {
    statements = SplitScript(script);
  } catch (const EMyError&) {
    return out;
  }
  for (const QString& statement : statements) {
    const QList<TToken> t = Tokens(statement, 12);
    TRoutineKind kind;
    // With tokens capped at 12, a longer statement can never end at its name and is left out.
    if (t.size() < 3 || !t[0].isWord("drop") || !KindAt(t[1], &kind)) continue;
    int j = 2;
    if (j + 1 < t.size() && t[j].isWord("if") && t[j + 1].isWord("exists")) j += 2;
    TRoutineName name{kind, {}, {}};
    // A statement that goes on after the name is not a DROP the server runs on its own.
    if (ReadName(t, j, &name.database, &name.name) && j == t.size()) out.append(name);
  }
  return out;
}

QString WithTriggerOrder(const QString& createTrigger, const QString& precedes) {
  const QList<TToken> t = Tokens(createTrigger, 4096);
  for (int i = 0; i + 2 < t.size(); ++i) {
    if (!(t[i].isWord("for") && t[i + 1].isWord("each") && t[i + 2].isWord("row"))) continue;
    qsizetype from = t[i + 2].end;
    qsizetype to = from;
    // Example: with precedes c, "FOR EACH ROW FOLLOWS `a` BEGIN" becomes "FOR EACH ROW PRECEDES
    // `c` BEGIN"; the cut runs from the end of ROW to the end of the old name, and the text after
    // it keeps its own leading space.
    if (i + 4 < t.size() && (t[i + 3].isWord("follows") || t[i + 3].isWord("precedes"))) to = t[i + 4].end;
    const QString clause = precedes.isEmpty() ? QString() : QStringLiteral(" PRECEDES ") + QuoteName(precedes);
    return createTrigger.left(from) + clause + createTrigger.mid(to);
  }
  return createTrigger;
}
