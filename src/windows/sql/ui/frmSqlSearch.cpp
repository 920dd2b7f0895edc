// Find, replace, go to line and completion of the SQL window.
#include "windows/sql/ui/frmSql.h"

#include "app/Prompt.h"
#include "windows/sql/SqlText.h"
#include "windows/sql/ui/SqlEditor.h"
#include "windows/sql/ui/SqlWindowNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>

// Find down starts at the end of the selection when there is one, else at the caret, so a match
// that is already selected is stepped over.
void TfrmSql::acFindDownExecute() {
  int lf = 0, cf = 0, lt = 0, ct = 0;
  if (editor->hasSelectedText())
    editor->getSelection(&lf, &cf, &lt, &ct);
  else
    editor->getCursorPosition(&lt, &ct);
  // Nothing below: the next search starts at the top.
  showFound(FindDownIn(editor->textLines(), cmbFind->currentText(), {lt, ct}), {0, 0});
}

// Find up starts at the start of the selection, or at the caret, so repeated presses walk
// backwards past the current match.
void TfrmSql::acFindUpExecute() {
  int lf = 0, cf = 0, lt = 0, ct = 0;
  if (editor->hasSelectedText())
    editor->getSelection(&lf, &cf, &lt, &ct);
  else
    editor->getCursorPosition(&lf, &cf);
  const QStringList lines = editor->textLines();
  // Nothing above: the next search starts at the end.
  const int last = int(lines.size()) - 1;
  showFound(FindUpIn(lines, cmbFind->currentText(), {lf, cf}), {last, int(lines.value(last).size())});
}

void TfrmSql::showFound(const std::optional<TTextMatch>& match, TTextPos restart) {
  if (!match) {
    prompter().beep();
    // Leaving no selection means a following ReplaceNext has nothing to replace and only searches
    // again.
    editor->selectAll(false);
    editor->setCursorPosition(restart.line, restart.column);
    return;
  }
  // Anchor at the end, caret at the start of the match.
  editor->setSelection(match->to.line, match->to.column, match->from.line, match->from.column);
  // FirstVisibleLineFor turns the match's line into the line to put at the top of the view.
  editor->setFirstVisibleLine(FirstVisibleLineFor(match->from.line));
}

void TfrmSql::acCtrlFExecute() {
  if (editor->hasSelectedText()) {
    const QString selected = editor->selectedText();
    // The selected text goes to the top of the Find history and into the edit box, replacing what
    // was typed there.
    cmbFind->insertItem(0, selected);
    cmbFind->setCurrentIndex(0);
    cmbFind->setEditText(selected);
  }
  cmbFind->setFocus();
  // The whole Find text is selected, so typing replaces it at once.
  cmbFind->lineEdit()->selectAll();
}

void TfrmSql::acReplaceExecute() {
  replaceBar->show();
  acCtrlFExecute();  // the selection into the Find box
  // Focus moves to the replacement box only when there is something to find; otherwise it stays in
  // the Find box for the search text.
  if (!cmbFind->currentText().isEmpty()) {
    edReplace->setFocus();
    edReplace->selectAll();
  }
}

void TfrmSql::ReplaceNext() {
  const QString needle = cmbFind->currentText();
  if (needle.isEmpty()) {
    prompter().beep();
    return;
  }
  // Only a selection equal to the Find text is replaced; otherwise the call is a plain Find down.
  // So the first press selects a match and the next one replaces it and selects the following
  // match.
  if (editor->hasSelectedText() && editor->selectedText() == needle) editor->replaceSelectedText(edReplace->text());
  acFindDownExecute();
}

void TfrmSql::ReplaceAll() {
  const QList<TTextMatch> matches = FindAllIn(editor->textLines(), cmbFind->currentText());
  if (matches.isEmpty()) {
    prompter().beep();
    return;
  }
  const QString replacement = edReplace->text();
  // Grouping every replacement into one undo action is what lets a single Undo take them all back.
  editor->beginUndoAction();
  // From the last match up: the places of those before stay as they were.
  for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
    // Take matches at columns 2 and 10 of one line and a longer replacement. Replacing at 10 first
    // leaves column 2 where it was; going forward would shift the second match.
    editor->setSelection(it->from.line, it->from.column, it->to.line, it->to.column);
    editor->replaceSelectedText(replacement);
  }
  editor->endUndoAction();
  setStatus(matches.size() == 1 ? QStringLiteral("Replaced 1 occurrence")
                                : QStringLiteral("Replaced %1 occurrences").arg(matches.size()));
  // showStatus is called here so the count shows at once, not only after the run's throttled
  // repaint.
  showStatus();
}

void TfrmSql::acGoToLineExecute() {
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  TTextInputRequest request;
  // The range shown is 1-based, and so is the value offered: a caret on line index 0 offers "1".
  request.caption = QStringLiteral("Go to line (1-%1)").arg(editor->lines());
  request.value = QString::number(line + 1);
  const TTextInputResult answer = prompter().inputText(request);
  if (!answer.accepted) return;
  // The typed text is turned into a line index for setCursorPosition. No value gives a beep and
  // leaves the caret where it was.
  const std::optional<int> target = GoToLineTarget(answer.value, editor->lines());
  if (!target) {
    prompter().beep();
    return;
  }
  editor->setCursorPosition(*target, 0);
  editor->setFirstVisibleLine(FirstVisibleLineFor(*target));
  editor->setFocus();
}

void TfrmSql::acCompleteExecute() {
  int line = 0, index = 0;
  editor->getCursorPosition(&line, &index);
  // The candidates come from the window's name source and the run's working database, worked out
  // over the whole text at the caret; the editor shows the list.
  editor->offerCompletion(TSqlCompletion(*names_, run_.workingDatabase()).at(editor->textLines(), {line, index}));
}

