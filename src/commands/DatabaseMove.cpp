#include "commands/DatabaseMove.h"
#include "db/ConnectionCopy.h"

#include "db/MyConnection.h"
#include "db/MyError.h"
#include "db/MyQuery.h"
#include "db/SqlQuote.h"

#include <QHash>
#include <QVector>

namespace {

// One statement whose outcome matters but whose failure is not an error of the command. A
// connection that is lost (or closed after an error) stops the move: the next statement would
// run on a fresh session, without the database, SQL mode and character set set up for it.
bool Try(TMyConnection& conn, const QString& sql) {
  try {
    conn.ExecSQL(sql);
    return true;
  } catch (const EMyError& e) {
    if (!conn.connected() || (e.code() >= 2000 && e.code() < 3000)) throw;
    return false;
  }
}

TMoveStepHook& StepHook() {
  static TMoveStepHook hook;
  return hook;
}

void Step(const QString& object) {
  if (StepHook()) StepHook()(object);
}

// The client character set and collation an object was created with. Its text is sent under
// them again, so that the server records them as before, when the text can be sent so: our
// connection sends UTF-8, which suits the utf8 character sets, and any ASCII-based one for a
// text of plain ASCII.
struct TClientCharset {
  QString charset;
  QString collation;
};

bool CanSendAs(const TClientCharset& cs, const QString& text) {
  if (cs.charset.isEmpty() || cs.collation.isEmpty()) return false;
  const QString name = cs.charset.toLower();
  if (name.startsWith(QLatin1String("utf8"))) return true;
  if (name.startsWith(QLatin1String("ucs2")) || name.startsWith(QLatin1String("utf16")) || name.startsWith(QLatin1String("utf32")))
    return false;
  for (const QChar c : text)
    if (c.unicode() >= 0x80) return false;
  return true;
}

struct TObjectRow {
  QString name;
  QString type;
};

// Column 0 and 1 of every row.
QVector<TObjectRow> Rows(TMyConnection& conn, const QString& sql) {
  TMyQuery q(&conn);
  q.Open(sql);
  QVector<TObjectRow> out;
  for (int r = 0; r < q.rowCount(); ++r) out.push_back({q.cellText(r, 0), q.FieldCount() > 1 ? q.cellText(r, 1) : QString()});
  return out;
}

QVector<TObjectRow> TablesOf(TMyConnection& conn, const QString& database) {
  return Rows(conn, QStringLiteral("show full tables from ") + QuoteName(database));
}

bool IsView(const TObjectRow& table) { return table.type.compare(QLatin1String("VIEW"), Qt::CaseInsensitive) == 0; }

QString SetSqlMode(TMyConnection& conn, const QString& mode) {
  return QStringLiteral("set session sql_mode = ") + QuoteValue(mode, &conn);
}

// Reads everything to be moved, then moves it.
class TMover {
public:
  TMover(TMyConnection& conn, const QString& from, const QString& to) : conn_(conn), from_(from), to_(to) {}

  void read();
  void moveTables();
  void moveRoutines();
  void moveViews();
  void moveEvents();

private:
  bool createAs(const QString& database, const QString& sql, const QString& sqlMode, const TClientCharset& cs);
  bool createTrigger(const TTriggerDef& trigger, const QString& database);
  void restoreTriggers(const QVector<TTriggerDef>& triggers);
  bool moveTable(const QString& table);

  struct TRoutine {
    QString name;
    QString kind;  // PROCEDURE / FUNCTION
    QString sqlMode;
    QString create;
    TClientCharset charset;
  };
  struct TView {
    QString create;
    TClientCharset charset;
  };
  struct TEvent {
    QString name;
    QString definer;
    QString sqlMode;
    QString body;
  };

  // A definition with its references to the old database's objects pointed at the new one.
  QString retarget(const QString& text, bool triggerBody = false) const {
    return RetargetReferences(text, from_, to_, names_, triggerBody);
  }

  TMyConnection& conn_;
  QString from_, to_;
  QString sessionSqlMode_;
  TClientCharset sessionCharset_;
  QVector<TObjectRow> tables_;
  QHash<QString, QVector<TTriggerDef>> triggers_;  // by table, in their order of firing
  QVector<TRoutine> routines_;
  QStringList views_;
  QHash<QString, TView> viewText_;
  QVector<TEvent> events_;
  QSet<QString> names_;  // tables, views, routines and triggers of the old database
};

void TMover::read() {
  TMyQuery mode(&conn_);
  mode.Open(QStringLiteral("select @@session.sql_mode, @@session.character_set_client, @@session.collation_connection"));
  if (mode.rowCount()) {
    sessionSqlMode_ = mode.cellText(0, 0);
    sessionCharset_ = {mode.cellText(0, 1), mode.cellText(0, 2)};
  }
  // Read in the old database, the definitions name its objects without a database, as they
  // were written (the server adds the database to names of other databases only).
  conn_.ExecSQL(QStringLiteral("use ") + QuoteName(from_));

  tables_ = TablesOf(conn_, from_);
  for (const TObjectRow& t : tables_) {
    names_.insert(t.name);
    if (!IsView(t)) continue;
    views_ << t.name;
    TMyQuery q(&conn_);
    q.Open(QStringLiteral("show create view ") + Qualified(from_, t.name));
    TView view;
    if (q.rowCount() && q.FieldCount() > 1) view.create = q.cellText(0, 1);
    if (q.rowCount() && q.FieldCount() > 3) view.charset = {q.cellText(0, 2), q.cellText(0, 3)};
    viewText_.insert(t.name, view);
  }

  TMyQuery tq(&conn_);
  tq.Open(QStringLiteral("select TRIGGER_NAME, EVENT_OBJECT_TABLE, ACTION_TIMING, EVENT_MANIPULATION, ACTION_STATEMENT, "
                         "DEFINER, SQL_MODE, CHARACTER_SET_CLIENT, COLLATION_CONNECTION from information_schema.TRIGGERS "
                         "where TRIGGER_SCHEMA = ") +
          QuoteValue(from_, &conn_) + QStringLiteral(" order by EVENT_OBJECT_TABLE, ACTION_ORDER"));
  for (int r = 0; r < tq.rowCount(); ++r) {
    TTriggerDef t{tq.cellText(r, 0), tq.cellText(r, 1), tq.cellText(r, 2), tq.cellText(r, 3), tq.cellText(r, 4),
                  tq.cellText(r, 5), tq.cellText(r, 6), QString(), tq.cellText(r, 7), tq.cellText(r, 8)};
    // The statement as it was written ("SQL Original Statement").
    TMyQuery sc(&conn_);
    sc.Open(QStringLiteral("show create trigger ") + Qualified(from_, t.name));
    if (sc.rowCount() && sc.FieldCount() > 2 && !sc.cellIsNull(0, 2)) t.create = sc.cellText(0, 2);
    names_.insert(t.name);
    triggers_[t.table].push_back(t);
  }

  for (const TObjectRow& r : Rows(conn_, QStringLiteral("select ROUTINE_NAME, ROUTINE_TYPE from information_schema.ROUTINES "
                                                         "where ROUTINE_SCHEMA = ") + QuoteValue(from_, &conn_))) {
    names_.insert(r.name);
    const QString kind = r.type.toUpper();
    if (kind != QLatin1String("PROCEDURE") && kind != QLatin1String("FUNCTION")) continue;  // stays behind
    TMyQuery q(&conn_);
    q.Open(QStringLiteral("show create ") + kind.toLower() + u' ' + Qualified(from_, r.name));
    if (!q.rowCount() || q.FieldCount() < 3 || q.cellIsNull(0, 2)) continue;  // no rights to read it: stays
    TRoutine routine{r.name, kind, q.cellText(0, 1), q.cellText(0, 2), {}};
    if (q.FieldCount() > 4) routine.charset = {q.cellText(0, 3), q.cellText(0, 4)};
    routines_.push_back(routine);
  }

  TMyQuery eq(&conn_);
  eq.Open(QStringLiteral("select EVENT_NAME, DEFINER, SQL_MODE, EVENT_DEFINITION from information_schema.EVENTS "
                         "where EVENT_SCHEMA = ") + QuoteValue(from_, &conn_));
  for (int r = 0; r < eq.rowCount(); ++r)
    events_.push_back({eq.cellText(r, 0), eq.cellText(r, 1), eq.cellText(r, 2), eq.cellText(r, 3)});
}

// Creates an object from its text as the server would have recorded it had it been created
// in database: with that database as the default one (names written without a database stay
// so), under its own SQL mode and, where the text allows, its own client character set and
// collation. The session's own settings come back afterwards.
bool TMover::createAs(const QString& database, const QString& sql, const QString& sqlMode, const TClientCharset& cs) {
  if (sql.isEmpty() || !Try(conn_, QStringLiteral("use ") + QuoteName(database)) || !Try(conn_, SetSqlMode(conn_, sqlMode)))
    return false;
  const auto setCharset = [this](const TClientCharset& c) {
    return Try(conn_, QStringLiteral("set character_set_client = ") + QuoteValue(c.charset, &conn_) +
                          QStringLiteral(", collation_connection = ") + QuoteValue(c.collation, &conn_));
  };
  const bool own = CanSendAs(cs, sql) && CanSendAs(sessionCharset_, QString()) && setCharset(cs);
  const bool ok = Try(conn_, sql);
  if (own) setCharset(sessionCharset_);
  return ok;
}

bool TMover::createTrigger(const TTriggerDef& trigger, const QString& database) {
  QString sql = trigger.create.isEmpty() ? CreateTriggerSql(trigger) : trigger.create;
  if (database == to_) sql = retarget(sql, true);
  return createAs(database, sql, trigger.sqlMode, {trigger.charsetClient, trigger.collationConnection});
}

void TMover::restoreTriggers(const QVector<TTriggerDef>& triggers) {
  for (const TTriggerDef& t : triggers) createTrigger(t, from_);
}

// A table with triggers cannot change database: the triggers are dropped, the table moves, and
// they are created again on it. Any failure puts everything back as it was.
bool TMover::moveTable(const QString& table) {
  const QVector<TTriggerDef> triggers = triggers_.value(table);
  QVector<TTriggerDef> dropped;
  for (const TTriggerDef& t : triggers) {
    if (!Try(conn_, QStringLiteral("drop trigger ") + Qualified(from_, t.name))) break;
    dropped.push_back(t);
  }
  if (dropped.size() != triggers.size() ||
      !Try(conn_, QStringLiteral("rename table ") + Qualified(from_, table) + QStringLiteral(" to ") + Qualified(to_, table))) {
    restoreTriggers(dropped);
    return false;
  }
  QVector<TTriggerDef> created;
  for (const TTriggerDef& t : triggers) {
    if (!createTrigger(t, to_)) break;
    created.push_back(t);
  }
  if (created.size() == triggers.size()) return true;
  for (const TTriggerDef& t : created) Try(conn_, QStringLiteral("drop trigger ") + Qualified(to_, t.name));
  Try(conn_, QStringLiteral("rename table ") + Qualified(to_, table) + QStringLiteral(" to ") + Qualified(from_, table));
  restoreTriggers(triggers);
  return false;
}

void TMover::moveTables() {
  for (const TObjectRow& t : tables_) {
    if (IsView(t)) continue;
    Step(QStringLiteral("table ") + t.name);
    moveTable(t.name);
  }
  Try(conn_, SetSqlMode(conn_, sessionSqlMode_));
}

// "show create procedure/function" names the routine without its database: it is created in
// the new database, with its references to the old database pointed at it.
void TMover::moveRoutines() {
  for (const TRoutine& r : routines_) {
    Step(r.kind.toLower() + u' ' + r.name);
    if (!createAs(to_, retarget(r.create), r.sqlMode, r.charset)) continue;
    Try(conn_, QStringLiteral("drop ") + r.kind.toLower() + u' ' + Qualified(from_, r.name));
  }
  Try(conn_, SetSqlMode(conn_, sessionSqlMode_));
}

// Views may use one another: each round creates those whose objects exist by now, until a
// round creates none.
void TMover::moveViews() {
  QStringList left = views_;
  bool progress = true;
  while (progress && !left.isEmpty()) {
    progress = false;
    for (auto it = left.begin(); it != left.end();) {
      Step(QStringLiteral("view ") + *it);
      const TView& view = viewText_[*it];
      if (createAs(to_, retarget(view.create), sessionSqlMode_, view.charset)) {
        Try(conn_, QStringLiteral("drop view ") + Qualified(from_, *it));
        it = left.erase(it);
        progress = true;
      } else {
        ++it;
      }
    }
  }
  Try(conn_, SetSqlMode(conn_, sessionSqlMode_));
}

// An altered event takes the definer and SQL mode of whoever alters it unless it is told its
// own; its body is given again only when it names the old database.
void TMover::moveEvents() {
  for (const TEvent& e : events_) {
    Step(QStringLiteral("event ") + e.name);
    if (!Try(conn_, SetSqlMode(conn_, e.sqlMode))) continue;
    const QString body = retarget(e.body);
    Try(conn_, QStringLiteral("alter ") + DefinerClause(e.definer) + QStringLiteral("event ") + Qualified(from_, e.name) +
                   QStringLiteral(" rename to ") + Qualified(to_, e.name) +
                   (body != e.body ? QStringLiteral(" do ") + body : QString()));
  }
  Try(conn_, SetSqlMode(conn_, sessionSqlMode_));
}

// The end of a quoted string that starts at i (backslash escapes and doubled quotes).
qsizetype SkipString(const QString& text, qsizetype i) {
  const QChar quote = text[i];
  qsizetype k = i + 1;
  while (k < text.size()) {
    if (text[k] == u'\\') {
      k += 2;
    } else if (text[k] == quote) {
      if (k + 1 < text.size() && text[k + 1] == quote) k += 2;
      else return k + 1;
    } else {
      ++k;
    }
  }
  return text.size();
}

// The end of a comment that starts at i ("-- ", "#" or "/* */"); i itself when none starts there.
qsizetype SkipComment(const QString& text, qsizetype i) {
  const QChar c = text[i];
  const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
  const bool lineComment = c == u'#' || (c == u'-' && next == u'-' && (i + 2 >= text.size() || text[i + 2].isSpace()));
  if (lineComment) {
    const qsizetype eol = text.indexOf(u'\n', i);
    return eol < 0 ? text.size() : eol;
  }
  if (c == u'/' && next == u'*') {
    const qsizetype close = text.indexOf(QStringLiteral("*/"), i + 2);
    return close < 0 ? text.size() : close + 2;
  }
  return i;
}

// A character of a name written without backticks: letters, digits, "_", "$" and everything
// beyond ASCII.
bool IsBareNameChar(QChar c) {
  return c.unicode() >= 0x80 || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
         c == u'_' || c == u'$';
}

struct TNamePart {
  qsizetype end;  // after the name (after the closing backtick of a quoted one)
  QString name;
  bool quoted;
};

// The name that starts at i: backtick-quoted, or a run of bare name characters.
TNamePart ReadName(const QString& text, qsizetype i) {
  if (text[i] != u'`') {
    qsizetype k = i;
    while (k < text.size() && IsBareNameChar(text[k])) ++k;
    return {k, text.mid(i, k - i), false};
  }
  QString name;
  qsizetype k = i + 1;
  while (k < text.size()) {
    if (text[k] == u'`') {
      if (k + 1 < text.size() && text[k + 1] == u'`') {
        name += u'`';
        k += 2;
        continue;
      }
      return {k + 1, name, true};
    }
    name += text[k++];
  }
  return {text.size(), name, true};
}

bool StartsName(const QString& text, qsizetype i) {
  return i < text.size() && (text[i] == u'`' || IsBareNameChar(text[i]));
}

}  // namespace

QString DefinerClause(const QString& definer) {
  if (definer.isEmpty()) return {};
  const qsizetype at = definer.lastIndexOf(u'@');
  if (at < 0) return QStringLiteral("DEFINER=") + QuoteName(definer) + u' ';
  return QStringLiteral("DEFINER=") + QuoteName(definer.left(at)) + u'@' + QuoteName(definer.mid(at + 1)) + u' ';
}

QString CreateTriggerSql(const TTriggerDef& trigger) {
  static const QStringList timings{QStringLiteral("BEFORE"), QStringLiteral("AFTER")};
  static const QStringList events{QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
  const QString timing = trigger.timing.toUpper(), event = trigger.event.toUpper();
  if (!timings.contains(timing) || !events.contains(event)) return {};
  return QStringLiteral("CREATE ") + DefinerClause(trigger.definer) + QStringLiteral("TRIGGER ") + QuoteName(trigger.name) +
         u' ' + timing + u' ' + event + QStringLiteral(" ON ") + QuoteName(trigger.table) + QStringLiteral(" FOR EACH ROW ") +
         trigger.statement;
}

void SetMoveStepHook(TMoveStepHook hook) { StepHook() = std::move(hook); }

QString RetargetReferences(const QString& text, const QString& from, const QString& to, const QSet<QString>& objectNames,
                           bool triggerBody) {
  QSet<QString> objects;
  for (const QString& n : objectNames) objects.insert(n.toLower());
  const QString target = QuoteName(to);
  QString out;
  out.reserve(text.size() + 64);
  qsizetype i = 0;
  while (i < text.size()) {
    const QChar c = text[i];
    if (c == u'\'' || c == u'"') {
      const qsizetype end = SkipString(text, i);
      out += QStringView(text).mid(i, end - i);
      i = end;
      continue;
    }
    if (const qsizetype end = SkipComment(text, i); end > i) {
      out += QStringView(text).mid(i, end - i);
      i = end;
      continue;
    }
    if (c == u'@') {
      // A variable (@a.b, @@session.x) is no name of the database.
      qsizetype k = i;
      while (k < text.size() && (text[k] == u'@' || text[k] == u'.' || IsBareNameChar(text[k]))) ++k;
      out += QStringView(text).mid(i, k - i);
      i = k;
      continue;
    }
    if (!StartsName(text, i)) {
      out += c;
      ++i;
      continue;
    }
    // A chain of names joined by dots: `a`.`b`.`c`, a.b, a.`b`.
    QVector<TNamePart> parts{ReadName(text, i)};
    while (parts.last().end < text.size() && text[parts.last().end] == u'.' && StartsName(text, parts.last().end + 1))
      parts.push_back(ReadName(text, parts.last().end + 1));
    const qsizetype end = parts.last().end;
    const TNamePart& first = parts.first();
    // In a trigger, NEW.x and OLD.x are the rows, whatever the database is called.
    const bool rowOfTrigger = triggerBody && !first.quoted &&
                              (first.name.compare(QLatin1String("NEW"), Qt::CaseInsensitive) == 0 ||
                               first.name.compare(QLatin1String("OLD"), Qt::CaseInsensitive) == 0);
    const bool retarget = first.name == from && !rowOfTrigger &&
                          (parts.size() >= 3 || (parts.size() == 2 && objects.contains(parts[1].name.toLower())));
    if (retarget) {
      out += target;
      out += QStringView(text).mid(first.end, end - first.end);
    } else {
      out += QStringView(text).mid(i, end - i);
    }
    i = end;
  }
  return out;
}

QStringList DatabaseObjects(TMyConnection& conn, const QString& database) {
  QStringList out;
  for (const TObjectRow& t : TablesOf(conn, database))
    out << (IsView(t) ? QStringLiteral("view ") : QStringLiteral("table ")) + t.name;
  const QString value = QuoteValue(database, &conn);
  for (const TObjectRow& t : Rows(conn, QStringLiteral("select TRIGGER_NAME from information_schema.TRIGGERS where TRIGGER_SCHEMA = ") + value))
    out << QStringLiteral("trigger ") + t.name;
  for (const TObjectRow& r : Rows(conn, QStringLiteral("select ROUTINE_TYPE, ROUTINE_NAME from information_schema.ROUTINES "
                                                        "where ROUTINE_SCHEMA = ") + value))
    out << r.name.toLower() + u' ' + r.type;
  for (const TObjectRow& e : Rows(conn, QStringLiteral("select EVENT_NAME from information_schema.EVENTS where EVENT_SCHEMA = ") + value))
    out << QStringLiteral("event ") + e.name;
  return out;
}

QStringList MoveDatabaseObjects(const TMyConnection& like, const QString& from, const QString& to) {
  const auto own = CopyConnection(like, false);
  TMyConnection& conn = *own;
  conn.setConnected(true);

  TMover mover(conn, from, to);
  mover.read();
  mover.moveTables();
  mover.moveRoutines();
  mover.moveViews();
  mover.moveEvents();
  return DatabaseObjects(conn, from);
}
