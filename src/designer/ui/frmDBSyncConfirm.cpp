/*
 * Builds the sync confirmation dialog: an editable, unwrapped script editor in a fixed-width font
 * on the left and a read-only notes panel on the right, split about 3 to 2, above Sync! and
 * Cancel. Sync! closes the dialog with accept and Cancel with reject. After exec() returns
 * Accepted, the caller reads script() to get the text as the user left it. setScript and setNotes
 * fill the two panels before the dialog runs, and an empty notes text is replaced by a fixed
 * sentence.
 */
#include "designer/ui/frmDBSyncConfirm.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TfrmDBSyncConfirm::TfrmDBSyncConfirm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmDBSyncConfirm"));
  setWindowTitle(QStringLiteral("Confirm DB design sync!"));
  const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

  meScript = new QPlainTextEdit;
  meScript->setObjectName(QStringLiteral("meScript"));
  meScript->setFont(fixed);
  // With no wrapping and both scroll bars always on, each statement stays on its own line, so long
  // statements scroll sideways instead of reflowing.
  meScript->setLineWrapMode(QPlainTextEdit::NoWrap);
  meScript->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  meScript->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  meNotes = new QPlainTextEdit;
  meNotes->setObjectName(QStringLiteral("meNotes"));
  meNotes->setReadOnly(true);
  meNotes->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  auto* notesBox = new QWidget;
  auto* notesLayout = new QVBoxLayout(notesBox);
  notesLayout->setContentsMargins(0, 0, 0, 0);
  notesLayout->addWidget(new QLabel(QStringLiteral("Read before you sync:")));
  notesLayout->addWidget(meNotes, 1);

  auto* split = new QSplitter(Qt::Horizontal);
  split->addWidget(meScript);
  split->addWidget(notesBox);
  // Stretch factors 3 and 2 give the script three fifths of any width the splitter gains or loses,
  // and the notes the other two fifths.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);

  btnSync = new QPushButton(QStringLiteral("Sync!"));
  btnSync->setObjectName(QStringLiteral("btnSync"));
  // Neither button becomes the default when it has focus, so Enter does not accept the dialog
  // through a default button.
  btnSync->setAutoDefault(false);
  btnCancel = new QPushButton(QStringLiteral("Cancel"));
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setAutoDefault(false);
  connect(btnSync, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnSync);
  buttons->addWidget(btnCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);
  resize(980, 560);
}

void TfrmDBSyncConfirm::setScript(const QString& text) { meScript->setPlainText(text); }

QString TfrmDBSyncConfirm::script() const { return meScript->toPlainText(); }

void TfrmDBSyncConfirm::setNotes(const QString& text) {
  // An empty text means nothing was flagged, so the panel shows a fixed reassurance instead of
  // staying blank.
  meNotes->setPlainText(text.isEmpty() ? QStringLiteral("Nothing in this script drops or converts data, and everything "
                                                        "was compared.")
                                       : text);
}
