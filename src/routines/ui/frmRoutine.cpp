/*
 * Builds the editor shared by triggers, procedures and functions: a fixed-width text box, cxSql,
 * under a bar that holds the create button and the database name. The create action runs the text
 * through TRoutineCreate on the database node's connection. When the text runs to the end, it
 * records the text as saved. Either way it refreshes the routine folder and rereads the created
 * object's text. modified compares the box with saved_, which markSaved sets after construction
 * and after each successful create, and CloseQuery uses it to offer a create before closing.
 */
#include "routines/ui/frmRoutine.h"

#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/WindowHost.h"
#include "db/MyConnection.h"
#include "app/ui/Icons.h"
#include "routines/RoutineCommands.h"
#include "routines/RoutineCreate.h"
#include "tree/Nodes.h"
#include "tree/TreeFill.h"
#include "tree/TreeOps.h"

#include <QAction>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The trailing Other covers a value outside the three enumerators.
TWindowKind WindowKindOf(TRoutineKind kind) {
  switch (kind) {
    case TRoutineKind::Trigger: return TWindowKind::Trigger;
    case TRoutineKind::Procedure: return TWindowKind::Procedure;
    case TRoutineKind::Function: return TWindowKind::Function;
  }
  return TWindowKind::Other;
}

// "trigger" gives "Trigger"; an empty word stays empty.
QString Capitalised(const QString& word) { return word.left(1).toUpper() + word.mid(1); }

}  // namespace

TfrmRoutine::TfrmRoutine(TMainState& state, TRoutineKind kind, TTreeItem* databaseItem, TTreeItem* folderItem,
                         const QString& text, QWidget* parent)
    : TObjectWindow(WindowKindOf(kind), parent), state_(state), kind_(kind), databaseItem_(databaseItem),
      folderItem_(folderItem) {
  const QString word = RoutineKindWord(kind);
  // Object names are built from the kind word, so the word "procedure" gives "frmProcedure" and
  // "acCreateProcedure".
  setObjectName(QStringLiteral("frm") + Capitalised(word));
  setWindowTitle(Capitalised(word));

  cxSql = new QPlainTextEdit(this);
  cxSql->setObjectName(QStringLiteral("cxSql"));
  cxSql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  cxSql->setLineWrapMode(QPlainTextEdit::NoWrap);
  // A tab stop is four space widths of the fixed-width font.
  cxSql->setTabStopDistance(cxSql->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * 4);
  // Trigger editors never show scroll bars; procedure and function editors show them when needed.
  const Qt::ScrollBarPolicy bars = kind == TRoutineKind::Trigger ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
  cxSql->setHorizontalScrollBarPolicy(bars);
  cxSql->setVerticalScrollBarPolicy(bars);

  acCreate = new QAction(ActionIcon(QStringLiteral("debug-run")), QStringLiteral("Create ") + word + QStringLiteral("!"), this);
  acCreate->setObjectName(QStringLiteral("acCreate") + Capitalised(word));
  connect(acCreate, &QAction::triggered, this, [this] { acCreateExecute(); });
  // The button copies the action's icon and text, and its click triggers the action, so both paths
  // end in acCreateExecute.
  btnCreate = new QPushButton(acCreate->icon(), acCreate->text(), this);
  btnCreate->setObjectName(QStringLiteral("btnCreate"));
  connect(btnCreate, &QPushButton::clicked, acCreate, &QAction::trigger);

  auto* where = new QLabel(this);
  // The label stays empty when databaseItem is not a database node.
  if (TDatabaseNode* db = DatabaseNodeOf(databaseItem)) where->setText(QStringLiteral("Database: ") + db->Name);
  where->setForegroundRole(QPalette::PlaceholderText);
  auto* bar = new QHBoxLayout;
  bar->addWidget(btnCreate);
  bar->addStretch();
  bar->addWidget(where);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(4);
  layout->addLayout(bar);
  layout->addWidget(cxSql, 1);

  // Marking the initial text as saved means that closing an untouched editor asks nothing.
  setText(text);
  markSaved();
  resize(680, 440);
}

QString TfrmRoutine::text() const { return cxSql->toPlainText(); }
void TfrmRoutine::setText(const QString& text) { cxSql->setPlainText(text); }
void TfrmRoutine::markSaved() { saved_ = text(); }
// Only the whole text is compared, so edits undone back to the saved text count as unmodified.
bool TfrmRoutine::modified() const { return text() != saved_; }

bool TfrmRoutine::acCreateExecute() {
  // databaseItem_ is a QPointer, so a deleted database item reads as null here. TRoutineCreate
  // then gets no connection and an empty name, and the refresh is skipped.
  TDatabaseNode* database = databaseItem_ ? databaseItem_->as<TDatabaseNode>() : nullptr;
  TRoutineCreate create(kind_, database ? database->Connection() : nullptr, database ? database->Name : QString());
  TMainState* state = &state_;
  QPointer<TTreeItem> dbItem = databaseItem_;
  // The callback captures the state and a QPointer copy of the item, not this. It does nothing
  // without a host, and it moves CurrentNode to the database item only while that item still
  // exists.
  create.openSqlWindow = [state, dbItem](const QString& text, const QString& caption) {
    if (!state->host()) return;
    if (dbItem) state->CurrentNode = dbItem;
    state->host()->NewSqlWindow(text, caption);
  };
  const bool ok = create.Run(text());
  // A failed run leaves the text modified, so CloseQuery asks again.
  if (ok) markSaved();
  // The folder is refreshed even after a failed run; a created object is passed only when one was
  // made.
  if (database) refreshAfterCreate(create.hasCreated() ? &create.created() : nullptr);
  return ok;
}

void TfrmRoutine::refreshAfterCreate(const TRoutineName* created) {
  // The editor's own folder; when it has gone, the one at or above CurrentNode.
  TTreeItem* folder = folderItem_ ? folderItem_.data() : FindAncestorOfKind(state_.CurrentNode, RoutineFolderKind(kind_));
  // Without the editor's folder and without a folder of this kind at or above CurrentNode, nothing
  // is refreshed.
  if (!folder) return;
  try {
    RefreshRoutineFolder(state_, folder);
    // A refresh keeps the text of the items it finds: the created object's is read again.
    if (!created) return;
    // Every child whose RoutineNameOf equals the created name is reread, not only the first.
    for (int i = 0; i < folder->childCount(); ++i) {
      TTreeItem* item = folder->child(i);
      if (const TRoutineName name = RoutineNameOf(item); name == *created) RereadRoutineText(item);
    }
  } catch (const EMyError& e) {
    ShowError(e.message());
  }
}

bool TfrmRoutine::CloseQuery() {
  if (!modified()) return true;
  // Yes closes only if the create succeeds, and a failed create keeps the window open. No closes
  // and drops the edits; Cancel or any other answer keeps the window.
  switch (prompter().question(QStringLiteral("Create the ") + RoutineKindWord(kind_) + QStringLiteral(" before closing?"),
                              TQuestionButtons::YesNoCancel)) {
    case TAnswer::Yes: return acCreateExecute();
    case TAnswer::No: return true;
    default: return false;
  }
}

TfrmRoutine* MakeRoutineEditor(TMainState& state, TRoutineKind kind, TTreeItem* databaseItem, TTreeItem* folderItem,
                               const QString& text) {
  // Each kind gets its own subclass; a value outside the three returns nullptr.
  switch (kind) {
    case TRoutineKind::Trigger: return new TfrmTrigger(state, databaseItem, folderItem, text);
    case TRoutineKind::Procedure: return new TfrmProcedure(state, databaseItem, folderItem, text);
    case TRoutineKind::Function: return new TfrmFunction(state, databaseItem, folderItem, text);
  }
  return nullptr;
}
