#pragma once
// The SQL window's editor: QScintilla with line numbers in the gutter (room for 4 digits), a
// clickable margin for breakpoints, a shaded line where a run is paused, a narrow
// margin marking the lines changed since the text was loaded or saved, tab size 4, no word
// wrap, a right-margin line, a monospace font, and, when asked for at creation, SQL
// highlighting with keyword completion.
//
// Breakpoints are Scintilla markers, so they move with their lines while the text is edited.
// The editor only reports toggle requests (a gutter click, releasing F5); the window decides
// whether a toggle is allowed (not while a run is active) and calls toggleBreakpoint.
#include "windows/sql/SqlCompletion.h"

#include <Qsci/qsciscintilla.h>

#include <QSet>
#include <QStringList>

class QsciLexerSQL;

class TSqlEditor : public QsciScintilla {
  Q_OBJECT
public:
  explicit TSqlEditor(bool syntaxHighlight, QWidget* parent = nullptr);

  // The text as lines (line breaks of any kind; the editor keeps "\n").
  QStringList textLines() const;
  // Replaces the text (breakpoints go) as one step Undo takes back, the caret at the start.
  // loaded: the text counts as unchanged (no change marks, no undo back to the previous text,
  // not modified), as when a window opens.
  void setTextLines(const QStringList& lines, bool loaded = false);
  void setPlainText(const QString& text, bool loaded = false);
  // Replaces the lines as one step Undo takes back, keeping the view (the same first visible
  // line, the caret at the start of its line) and the breakpoints of lines that still hold
  // text.
  void replaceLinesInPlace(const QStringList& lines);

  // --- breakpoints
  QSet<int> breakpoints() const;
  bool hasBreakpoint(int line) const;
  // A line holding anything but blanks has its breakpoint inverted; a blank line loses it.
  void toggleBreakpoint(int line);
  void removeBreakpoint(int line);
  // The mark of the statement a paused run stops at (-1: none).
  void setPausedLine(int line);
  int pausedLine() const { return pausedLine_; }

  // The lines of the statement the server refused last (cleared by clearFailedMark, when one
  // of them is edited and when the text is replaced).
  void markFailed(int firstLine, int lastLine);
  void clearFailedMark();
  QList<int> failedLines() const;

  // --- change marks
  QSet<int> changedLines() const;
  void clearChangeMarks();

  // --- name completion
  // The items in a list at the caret; the one chosen replaces the word being completed with
  // its insert form. Nothing shows for no items.
  void offerCompletion(const TCompletion& completion);

  // The font of the text, the line numbers and every highlighting style.
  void setEditorFont(const QFont& font);
  QFont editorFont() const { return font_; }
  bool highlighting() const { return lexer_ != nullptr; }

  // The monospace family the editor starts with: "Courier New" when installed, otherwise the
  // closest installed monospace font.
  static QString DefaultFontFamily();
  static constexpr int kDefaultFontSize = 9;

  enum { kMarginNumbers = 0, kMarginBreakpoints = 1, kMarginChanges = 2 };
  enum { kMarkBreakpoint = 0, kMarkPaused = 1, kMarkChanged = 2, kMarkFailed = 3, kMarkFailedArrow = 4 };

signals:
  void breakpointToggleRequested(int line);
  // A "." was typed.
  void completionRequested();

protected:
  void keyReleaseEvent(QKeyEvent* event) override;

private:
  void textModified(int position, int modificationType, const char* text, int length, int linesAdded, int line,
                    int foldNow, int foldPrev, int token, int annotationLinesAdded);
  void applyChangeMarks();
  void completionChosen(const char* selection, int position);
  void replaceText(const QString& text, bool keepBreakpoints);
  void updateNumberMargin();

  QsciLexerSQL* lexer_ = nullptr;
  QFont font_;
  bool tracking_ = true;
  QSet<int> pendingChanged_;
  int pausedLine_ = -1;
  QList<TCompletionItem> offered_;  // while a list of names shows
  int offeredStart_ = 0;            // where the word being completed starts
  bool imagesRegistered_ = false;
};
