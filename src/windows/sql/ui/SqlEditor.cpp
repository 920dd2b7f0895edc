/*
 * Sets up a QScintilla editor for SQL: line-number, breakpoint and change margins, marker styles,
 * keys freed from Scintilla's commands, and optional SQL highlighting with keyword completion.
 * Breakpoint, paused, failed and changed lines are all Scintilla markers, read back with
 * markerFindNext, so they follow their lines through edits. Inserts and deletes reported by
 * SCN_MODIFIED are collected in pendingChanged_ and turned into change marks later from the event
 * loop; that step also drops the failed mark once a failed line is edited. Name completion shows
 * the given items through raw Scintilla calls, and completionChosen swaps the chosen bare name for
 * the item's insert form after the list closes.
 */
#include "windows/sql/ui/SqlEditor.h"

#include "app/ui/Icons.h"
#include "windows/sql/SqlCompletion.h"

#include <Qsci/qsciabstractapis.h>
#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexersql.h>

#include <QFontDatabase>
#include <QPainter>
#include <QKeyEvent>
#include <QRegularExpression>

namespace {

// Keyword completion: the keywords that start with the word being typed. Worked out on the
// spot (the list is short), so no preparation runs in the background.
class TSqlKeywordApis : public QsciAbstractAPIs {
public:
  explicit TSqlKeywordApis(QsciLexer* lexer) : QsciAbstractAPIs(lexer) {}

  // The last context entry is the word at the caret. An empty word offers nothing, and a keyword
  // already in the list is not added twice. For example, typing "sel" adds every keyword that
  // begins with those letters, in any case.
  void updateAutoCompletionList(const QStringList& context, QStringList& list) override {
    const QString typed = context.isEmpty() ? QString() : context.last();
    if (typed.isEmpty()) return;
    for (const QString& keyword : TSqlCompletion::keywords())
      if (keyword.startsWith(typed, Qt::CaseInsensitive) && !list.contains(keyword)) list << keyword;
  }
  QStringList callTips(const QStringList&, int, QsciScintilla::CallTipsStyle, QList<int>&) override { return {}; }
};

// The breakpoint circle and the failed arrow share this colour, with a darker shade as their
// outline.
const QColor kBreakpointColor(200, 30, 30);
const QColor kPausedColor(255, 236, 150);
const QColor kChangedColor(240, 190, 40);
const QColor kFailedColor(255, 205, 205);

// A column of a table: a grid outline with its middle column filled.
QPixmap ColumnPicture() {
  // 14 by 14 pixels, to match the 14-pixel icons registered next to it in offerCompletion.
  QPixmap pm(14, 14);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(120, 120, 120));
  p.drawRect(1, 2, 11, 10);
  p.fillRect(5, 3, 4, 9, QColor(40, 110, 200));
  return pm;
}
const QColor kMarginBack(236, 236, 236);

}  // namespace

// Tries the three families in order, case-insensitively, and returns the wanted spelling rather
// than the installed one. When none is installed, it falls back to the system's fixed-pitch font.
QString TSqlEditor::DefaultFontFamily() {
  const QStringList families = QFontDatabase::families();
  for (const char* wanted : {"Courier New", "Liberation Mono", "DejaVu Sans Mono"})
    if (families.contains(QLatin1StringView(wanted), Qt::CaseInsensitive)) return QString::fromLatin1(wanted);
  return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

TSqlEditor::TSqlEditor(bool syntaxHighlight, QWidget* parent) : QsciScintilla(parent) {
  // Scintilla positions are then UTF-8 byte offsets, which is why completion lengths below are
  // counted in UTF-8 bytes.
  setUtf8(true);
  // Matches the "\n" that setPlainText and textLines normalise to.
  setEolMode(EolUnix);
  setTabWidth(4);
  setIndentationsUseTabs(false);
  setWrapMode(WrapNone);
  setEdgeMode(EdgeLine);
  setEdgeColumn(80);
  setEdgeColor(QColor(220, 220, 220));
  setCaretLineVisible(true);
  // Translucent, so that the shading of a paused statement shows on the caret's line too.
  setCaretLineBackgroundColor(QColor(40, 90, 220, 18));
  setBraceMatching(SloppyBraceMatch);
  // The horizontal scroll bar follows the longest line instead of a fixed width.
  SendScintilla(SCI_SETSCROLLWIDTH, 1);
  SendScintilla(SCI_SETSCROLLWIDTHTRACKING, 1);

  // Ctrl+Insert runs the window's statements (Scintilla's copy keeps Ctrl+C); the window's
  // other keys are not Scintilla's either.
  for (const QKeyCombination key : {Qt::CTRL | Qt::Key_Insert, Qt::CTRL | Qt::Key_Return, Qt::CTRL | Qt::Key_Enter,
                                    Qt::CTRL | Qt::Key_H, Qt::CTRL | Qt::Key_G, Qt::CTRL | Qt::Key_Space}) {
    // Clears whichever of the two key slots of the bound standard command holds this combination,
    // so Scintilla runs no command for it.
    const int combined = key.toCombined();
    if (QsciCommand* command = standardCommands()->boundTo(combined)) {
      if (command->key() == combined) command->setKey(0);
      if (command->alternateKey() == combined) command->setAlternateKey(0);
    }
  }

  // The numbers margin shows no markers; the breakpoint margin shows the circle and the failed
  // arrow; the narrow margin shows only the change bar. The Background markers shade whole lines
  // and need no margin.
  setMarginType(kMarginNumbers, NumberMargin);
  setMarginMarkerMask(kMarginNumbers, 0);
  setMarginType(kMarginBreakpoints, SymbolMargin);
  setMarginWidth(kMarginBreakpoints, 16);
  setMarginMarkerMask(kMarginBreakpoints, (1 << kMarkBreakpoint) | (1 << kMarkFailedArrow));
  setMarginType(kMarginChanges, SymbolMargin);
  setMarginWidth(kMarginChanges, 4);
  setMarginMarkerMask(kMarginChanges, 1 << kMarkChanged);
  // All three margins report clicks, so a click on a line number or a change bar also asks for a
  // breakpoint toggle.
  for (int m : {kMarginNumbers, kMarginBreakpoints, kMarginChanges}) setMarginSensitivity(m, true);
  setMarginsBackgroundColor(kMarginBack);
  setMarginsForegroundColor(QColor(120, 120, 120));

  markerDefine(Circle, kMarkBreakpoint);
  setMarkerBackgroundColor(kBreakpointColor, kMarkBreakpoint);
  setMarkerForegroundColor(kBreakpointColor.darker(), kMarkBreakpoint);
  // The statement a paused run stops at: its line is shaded.
  markerDefine(Background, kMarkPaused);
  setMarkerBackgroundColor(kPausedColor, kMarkPaused);
  // The statement the server refused: its lines shaded red, an arrow at its first line.
  markerDefine(Background, kMarkFailed);
  setMarkerBackgroundColor(kFailedColor, kMarkFailed);
  markerDefine(RightArrow, kMarkFailedArrow);
  setMarkerBackgroundColor(kBreakpointColor, kMarkFailedArrow);
  setMarkerForegroundColor(kBreakpointColor.darker(), kMarkFailedArrow);
  markerDefine(FullRectangle, kMarkChanged);
  setMarkerBackgroundColor(kChangedColor, kMarkChanged);

  // The margin number and the modifiers are ignored; every margin click becomes a toggle request
  // for that line.
  connect(this, &QsciScintilla::marginClicked, this,
          [this](int, int line, Qt::KeyboardModifiers) { emit breakpointToggleRequested(line); });
  // Every text change goes through textModified, which collects the changed lines.
  connect(this, &QsciScintillaBase::SCN_MODIFIED, this, &TSqlEditor::textModified);
  // Keeps the number margin wide enough as the line count gains digits.
  connect(this, &QsciScintilla::linesChanged, this, &TSqlEditor::updateNumberMargin);
  // Only a typed "." asks the window for names; keyword lists come from the lexer's APIs instead.
  connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int ch) {
    if (ch == '.') emit completionRequested();
  });
  // A pick from either kind of list arrives here; completionChosen ignores picks while offered_ is
  // empty.
  connect(this, qOverload<const char*, int>(&QsciScintillaBase::SCN_AUTOCSELECTION), this,
          &TSqlEditor::completionChosen);
  // Clearing offered_ when a name list closes keeps a later keyword pick from being taken as a
  // name.
  connect(this, &QsciScintillaBase::SCN_AUTOCCANCELLED, this, [this] { offered_.clear(); });

  if (syntaxHighlight) {
    lexer_ = new QsciLexerSQL(this);
    // With these settings, highlighting treats "#" as starting a comment and a backslash as
    // escaping a quote inside a string.
    lexer_->setHashComments(true);
    lexer_->setBackslashEscapes(true);
    lexer_->setFoldComments(false);
    new TSqlKeywordApis(lexer_);  // owned by the lexer
    setLexer(lexer_);
    // Keyword lists pop up by themselves after 3 typed characters, ignore case, and replace the
    // whole word at the caret.
    setAutoCompletionSource(AcsAPIs);
    setAutoCompletionThreshold(3);
    setAutoCompletionCaseSensitivity(false);
    setAutoCompletionReplaceWord(true);
  }

  // Also sizes the number margin for the first time.
  setEditorFont(QFont(DefaultFontFamily(), kDefaultFontSize));
}

// The style hint gives a monospace fallback when the family is missing. With a lexer, the font
// goes to the lexer's styles, because the lexer's fonts, not the widget font, are what Scintilla
// shows; without a lexer, setFont is enough.
void TSqlEditor::setEditorFont(const QFont& font) {
  font_ = font;
  font_.setStyleHint(QFont::Monospace);
  if (lexer_) {
    lexer_->setDefaultFont(font_);
    lexer_->setFont(font_, -1);  // every style
  } else {
    setFont(font_);
  }
  setMarginsFont(font_);
  // The margin width is measured in this font, so it is recomputed.
  updateNumberMargin();
}

void TSqlEditor::updateNumberMargin() {
  // Room for four digits, more once the text is longer.
  const int digits = qMax(4, int(QString::number(QsciScintilla::lines()).size()));
  setMarginWidth(kMarginNumbers, QString(digits + 1, u'9'));
}

// CR LF is replaced first, then any lone CR, so a CR LF pair becomes one break, not two. Empty
// text gives one empty line, and a trailing break gives a trailing empty line.
QStringList TSqlEditor::textLines() const {
  QString t = text();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t.split(u'\n');
}

namespace {
QString UnixLineEnds(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(u'\r', u'\n');
  return t;
}
}  // namespace

// When not loaded, the text replaces the old one as an undoable step, breakpoints are dropped, and
// the caret goes to 0,0. When loaded, setText runs untracked, then breakpoints, failed and change
// marks are removed and the text counts as unmodified; the paused mark is left alone.
void TSqlEditor::setPlainText(const QString& text, bool loaded) {
  if (!loaded) {
    replaceText(UnixLineEnds(text), /*keepBreakpoints=*/false);
    setCursorPosition(0, 0);
    return;
  }
  // Tracking is off while setText runs so that textModified records no lines and queues no
  // marking.
  tracking_ = false;
  setText(UnixLineEnds(text));  // also empties the undo history
  tracking_ = true;
  markerDeleteAll(kMarkBreakpoint);
  clearFailedMark();
  clearChangeMarks();
  setModified(false);
}

void TSqlEditor::setTextLines(const QStringList& lines, bool loaded) { setPlainText(lines.join(u'\n'), loaded); }

void TSqlEditor::replaceText(const QString& text, bool keepBreakpoints) {
  const QSet<int> kept = keepBreakpoints ? breakpoints() : QSet<int>();
  beginUndoAction();
  selectAll(true);
  replaceSelectedText(text);
  endUndoAction();
  // The lines that were replaced took their marks along to the first line.
  markerDeleteAll(kMarkBreakpoint);
  clearFailedMark();
  for (int line : kept)
    if (line < QsciScintilla::lines() && !this->text(line).trimmed().isEmpty()) markerAdd(line, kMarkBreakpoint);
}

// The caret keeps its line, clamped to the new last line, with its column reset to 0. The first
// visible line is put back after the replacement.
void TSqlEditor::replaceLinesInPlace(const QStringList& lines) {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  const int first = firstVisibleLine();
  replaceText(lines.join(u'\n'), /*keepBreakpoints=*/true);
  setCursorPosition(qMin(line, QsciScintilla::lines() - 1), 0);
  setFirstVisibleLine(first);
}

// markerFindNext gives the next line at or after the start that holds the marker, or -1, so each
// marked line is visited once, in ascending order.
QSet<int> TSqlEditor::breakpoints() const {
  QSet<int> out;
  for (int line = markerFindNext(0, 1u << kMarkBreakpoint); line >= 0;
       line = markerFindNext(line + 1, 1u << kMarkBreakpoint))
    out.insert(line);
  return out;
}

bool TSqlEditor::hasBreakpoint(int line) const { return markersAtLine(line) & (1u << kMarkBreakpoint); }

void TSqlEditor::toggleBreakpoint(int line) {
  if (line < 0 || line >= QsciScintilla::lines()) return;
  // A blank line never keeps a breakpoint. Toggling it only removes one that edits carried there.
  if (text(line).trimmed().isEmpty() || hasBreakpoint(line))
    removeBreakpoint(line);
  else
    markerAdd(line, kMarkBreakpoint);
}

// The same marker can be added to a line more than once, so deletion repeats until none is left.
void TSqlEditor::removeBreakpoint(int line) {
  while (hasBreakpoint(line)) markerDelete(line, kMarkBreakpoint);
}

// Only one line is paused at a time, and -1 clears it. pausedLine_ keeps the number given, even
// when edits later move the marker.
void TSqlEditor::setPausedLine(int line) {
  markerDeleteAll(kMarkPaused);
  pausedLine_ = line;
  if (line >= 0) markerAdd(line, kMarkPaused);
}

void TSqlEditor::markFailed(int firstLine, int lastLine) {
  clearFailedMark();
  if (firstLine < 0) return;
  const int last = qMin(lastLine, QsciScintilla::lines() - 1);
  for (int line = firstLine; line <= last; ++line) markerAdd(line, kMarkFailed);
  markerAdd(firstLine, kMarkFailedArrow);
}

void TSqlEditor::clearFailedMark() {
  markerDeleteAll(kMarkFailed);
  markerDeleteAll(kMarkFailedArrow);
}

// Ascending line order, one entry per shaded line.
QList<int> TSqlEditor::failedLines() const {
  QList<int> out;
  for (int line = markerFindNext(0, 1u << kMarkFailed); line >= 0; line = markerFindNext(line + 1, 1u << kMarkFailed))
    out << line;
  return out;
}

QSet<int> TSqlEditor::changedLines() const {
  QSet<int> out;
  for (int line = markerFindNext(0, 1u << kMarkChanged); line >= 0; line = markerFindNext(line + 1, 1u << kMarkChanged))
    out.insert(line);
  return out;
}

void TSqlEditor::clearChangeMarks() {
  pendingChanged_.clear();
  markerDeleteAll(kMarkChanged);
}

void TSqlEditor::textModified(int position, int modificationType, const char*, int, int linesAdded, int, int, int,
                              int, int) {
  if (!tracking_ || !(modificationType & (SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT))) return;
  const int first = int(SendScintilla(SCI_LINEFROMPOSITION, position));
  const int count = (modificationType & SC_MOD_INSERTTEXT) && linesAdded > 0 ? linesAdded : 0;
  // Each change queues its own call; the calls that come later find pendingChanged_ empty and do
  // nothing.
  for (int l = first; l <= first + count; ++l) pendingChanged_.insert(l);
  // Markers are not set while Scintilla reports a change.
  QMetaObject::invokeMethod(this, &TSqlEditor::applyChangeMarks, Qt::QueuedConnection);
}

// Each recorded line gets one change bar. If any recorded line was shaded as failed, the failed
// shading is removed from all lines.
void TSqlEditor::applyChangeMarks() {
  const int total = QsciScintilla::lines();
  bool failedEdited = false;
  for (int line : std::as_const(pendingChanged_)) {
    // Lines past the end are skipped, since the text may have shrunk before the queued call ran.
    if (line >= total) continue;
    if (!(markersAtLine(line) & (1u << kMarkChanged))) markerAdd(line, kMarkChanged);
    failedEdited = failedEdited || (markersAtLine(line) & (1u << kMarkFailed));
  }
  pendingChanged_.clear();
  // The user is mending the statement the server refused: its mark has done its work.
  if (failedEdited) clearFailedMark();
}

// Acting on release and skipping auto-repeat makes holding F5 ask only once. The request carries
// the caret's line.
void TSqlEditor::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F5 && !event->isAutoRepeat()) {
    int line = 0, index = 0;
    getCursorPosition(&line, &index);
    emit breakpointToggleRequested(line);
    event->accept();
    return;
  }
  QsciScintilla::keyReleaseEvent(event);
}

// Records where the word starts, registers the kind pictures once, and builds the list with each
// non-keyword name tagged by its picture number. It then switches Scintilla's separators and list
// options, shows the list, and restores the separators. offered_ is filled before the list shows
// and emptied again if no list appeared.
void TSqlEditor::offerCompletion(const TCompletion& completion) {
  offered_.clear();
  if (completion.items.isEmpty()) return;
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  // completion.start is a column in the caret's line. It becomes a document position so the queued
  // replacement in completionChosen can use it later.
  offeredStart_ = int(positionFromLineIndex(line, completion.start));
  // A small picture tells columns, tables and databases from keywords.
  if (!imagesRegistered_) {
    // Picture numbers are the kind's value plus one; the same number is appended after the type
    // separator when the list is built.
    registerImage(int(TNameKind::Column) + 1, ColumnPicture());
    registerImage(int(TNameKind::Table) + 1, ActionIcon(QStringLiteral("table")).pixmap(14, 14));
    registerImage(int(TNameKind::Database) + 1, ActionIcon(QStringLiteral("server-database")).pixmap(14, 14));
    imagesRegistered_ = true;
  }
  // Names may hold blanks and "?": the list is cut, and a name told from its picture, at
  // control characters instead; it keeps the order given (the most fitting names first).
  constexpr char kSeparator = '\x1e';
  constexpr char kTypeSeparator = '\x1d';
  QStringList names;
  // Keywords carry no picture. A table name, for example, becomes the name, the type separator,
  // then the table kind's value plus one.
  for (const TCompletionItem& item : completion.items)
    names << (item.kind == TNameKind::Keyword ? item.name
                                               : item.name + QChar(kTypeSeparator) + QString::number(int(item.kind) + 1));
  // The earlier separators are saved here and put back right after the list shows, so other lists
  // keep them.
  const long separator = SendScintilla(SCI_AUTOCGETSEPARATOR);
  const long typeSeparator = SendScintilla(SCI_AUTOCGETTYPESEPARATOR);
  SendScintilla(SCI_AUTOCSETSEPARATOR, long(kSeparator));
  SendScintilla(SCI_AUTOCSETTYPESEPARATOR, long(kTypeSeparator));
  // Custom order keeps the given order, the typed prefix matches in any case, a single match still
  // shows a list, and at most 12 rows are visible.
  SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_CUSTOM);
  SendScintilla(SCI_AUTOCSETIGNORECASE, 1L);
  SendScintilla(SCI_AUTOCSETCHOOSESINGLE, 0L);
  SendScintilla(SCI_AUTOCSETMAXHEIGHT, 12L);
  const QByteArray list = names.join(QChar(kSeparator)).toUtf8();
  offered_ = completion.items;
  // The typed length is given in UTF-8 bytes, the unit Scintilla counts back from the caret.
  SendScintilla(SCI_AUTOCSHOW, completion.typed.toUtf8().size(), list.constData());
  SendScintilla(SCI_AUTOCSETSEPARATOR, separator);
  SendScintilla(SCI_AUTOCSETTYPESEPARATOR, typeSeparator);
  // With no list showing, offered_ must not linger, or it would catch a later keyword pick.
  if (!isListActive()) offered_.clear();
}

// An empty offered_ means the pick came from a keyword list, which Scintilla completes by itself.
// For a name, the last item with that name supplies the insert form; when there is none, or it is
// empty, the list's own insertion stands.
void TSqlEditor::completionChosen(const char* selection, int) {
  if (offered_.isEmpty()) return;  // the keyword list of highlighting
  const QString chosen = QString::fromUtf8(selection);
  QString insert;
  for (const TCompletionItem& item : std::as_const(offered_))
    if (item.name == chosen) insert = item.insert;
  offered_.clear();
  if (insert.isEmpty()) return;
  // The list would put the bare name in; the word (its backtick too) gets the quoted form.
  SendScintilla(SCI_AUTOCCANCEL);
  // Cancelling in the selection notification stops Scintilla inserting the bare name. The
  // replacement runs queued, after Scintilla has finished with the selection.
  const int start = offeredStart_;
  QMetaObject::invokeMethod(
      this,
      [this, start, insert] {
        // Replaces the text from the word start to the caret with the insert form and puts the
        // caret after it; a caret before the start changes nothing. For example, start 10, caret
        // 13 and a 7-byte insert replace 10 to 13 and move the caret to 17.
        const long caret = SendScintilla(SCI_GETCURRENTPOS);
        if (caret < start) return;
        const QByteArray bytes = insert.toUtf8();
        SendScintilla(SCI_SETTARGETRANGE, long(start), caret);
        SendScintilla(SCI_REPLACETARGET, long(bytes.size()), bytes.constData());
        SendScintilla(SCI_GOTOPOS, long(start + bytes.size()));
      },
      Qt::QueuedConnection);
}
