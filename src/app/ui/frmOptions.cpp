/*
 * A non-modal dialog that shows the options stored under RegOptionsKey and saves them back. The
 * constructor builds the controls in four groups plus the button box. FormShow fills the controls
 * from the store on the first show. Apply copies each control into the in-memory settings
 * (TSettings) and into the store, and passes the query timeout and history length on to the
 * connection and the history log. OK applies and then closes, Cancel just closes, and the dialog
 * deletes itself on closing. The "..." button puts the folder of a chosen file into the read-only
 * SQL path field.
 */
#include "app/ui/frmOptions.h"

#include "app/HistoryLog.h"
#include "app/Options.h"
#include "app/Paths.h"
#include "app/Prompt.h"
#include "app/RegistryKeys.h"
#include "app/Settings.h"
#include "app/SettingsStore.h"
#include "db/MyConnection.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QCheckBox* checkBox(const QString& name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

QLineEdit* lineEdit(const QString& name, QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(name);
  return edit;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  return b;
}

// Check boxes of integer settings are ticked exactly when the stored value is 1.
void setFromInteger(const TRegistry& reg, const QString& name, QCheckBox* box) {
  // A missing value leaves the control as the constructor set it. Only exactly 1 ticks the box, so
  // a stored 2 reads as unticked, whereas ReadBool would read it as true.
  if (reg.ValueExists(name)) box->setChecked(reg.ReadInteger(name) == 1);
}

void setFromString(const TRegistry& reg, const QString& name, QLineEdit* edit) {
  if (reg.ValueExists(name)) edit->setText(reg.ReadString(name));
}

}  // namespace

TfrmOptions::TfrmOptions(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmOptions"));
  setWindowTitle(QStringLiteral("Trellisa Options"));
  setModal(false);
  // Each call to Open makes a new dialog; closing it deletes it, so a pointer from Open must not
  // be used after the dialog closes.
  setAttribute(Qt::WA_DeleteOnClose);

  // Behaviour
  auto* behaviour = new QGroupBox(QStringLiteral("Behaviour"), this);
  cbIdioticMode = checkBox(QStringLiteral("cbIdioticMode"), QStringLiteral("Enable \"Are you sure?\" mode"), behaviour);
  cbSyntaxHighlight = checkBox(QStringLiteral("cbSyntaxHighlight"), QStringLiteral("Syntax highlighting"), behaviour);
  edKeyPrefix = lineEdit(QStringLiteral("edKeyPrefix"), behaviour);
  auto* behaviourLayout = new QFormLayout(behaviour);
  behaviourLayout->addRow(cbIdioticMode);
  behaviourLayout->addRow(cbSyntaxHighlight);
  behaviourLayout->addRow(QStringLiteral("Key/index prefix"), edKeyPrefix);
  edQueryTimeout = new QSpinBox(behaviour);
  edQueryTimeout->setObjectName(QStringLiteral("edQueryTimeout"));
  // 0 is shown as "never" through the special value text; any other value is shown in seconds.
  edQueryTimeout->setRange(0, 999999);
  edQueryTimeout->setSpecialValueText(QStringLiteral("never"));
  edQueryTimeout->setSuffix(QStringLiteral(" s"));
  edQueryTimeout->setToolTip(QStringLiteral("A statement without an answer for this many seconds is stopped"));
  behaviourLayout->addRow(QStringLiteral("Stop a statement without answer after"), edQueryTimeout);
  edHistoryLines = new QSpinBox(behaviour);
  edHistoryLines->setObjectName(QStringLiteral("edHistoryLines"));
  // Starts at the history log's default until FormShow reads a stored value; setValue clamps what
  // is stored into 100 to 100000000.
  edHistoryLines->setRange(100, 100000000);
  edHistoryLines->setSingleStep(10000);
  edHistoryLines->setValue(THistoryLog::kDefaultMaxLines);
  edHistoryLines->setToolTip(QStringLiteral("Older lines of the history leave when it holds more"));
  behaviourLayout->addRow(QStringLiteral("Lines kept in the history"), edHistoryLines);

  // Tree
  auto* tree = new QGroupBox(QStringLiteral("Tree"), this);
  cbExpand = checkBox(QStringLiteral("cbExpand"), QStringLiteral("Expand SQL nodes on initialization"), tree);
  cbHide = checkBox(QStringLiteral("cbHide"), QStringLiteral("Hide inactive nodes"), tree);
  edPeriod = new QSpinBox(tree);
  edPeriod->setObjectName(QStringLiteral("edPeriod"));
  edPeriod->setRange(1, 99999);
  // A stored HidePeriod of 0 or below is clamped up to 1 when FormShow sets it.
  edPeriod->setValue(1);
  cbPopupStruct = checkBox(QStringLiteral("cbPopupStruct"), QStringLiteral("Show table structure on mouse over"), tree);
  auto* periodRow = new QHBoxLayout;
  // The left margin of 24 indents the period row beneath the Hide check box it belongs to.
  periodRow->setContentsMargins(24, 0, 0, 0);
  periodRow->addWidget(new QLabel(QStringLiteral("Hide after"), tree));
  periodRow->addWidget(edPeriod);
  periodRow->addWidget(new QLabel(QStringLiteral("days"), tree));
  periodRow->addStretch(1);
  auto* treeLayout = new QVBoxLayout(tree);
  treeLayout->addWidget(cbExpand);
  treeLayout->addWidget(cbHide);
  treeLayout->addLayout(periodRow);
  treeLayout->addWidget(cbPopupStruct);

  // Reports
  auto* reports = new QGroupBox(QStringLiteral("Reports"), this);
  edParamStart = lineEdit(QStringLiteral("edParamStart"), reports);
  edParamEnd = lineEdit(QStringLiteral("edParamEnd"), reports);
  auto* reportsLayout = new QFormLayout(reports);
  reportsLayout->addRow(QStringLiteral("Report SQL parameter start tag:"), edParamStart);
  reportsLayout->addRow(QStringLiteral("Report SQL parameter end tag:"), edParamEnd);

  // Paths
  auto* paths = new QGroupBox(QStringLiteral("Paths"), this);
  txtSQLPath = lineEdit(QStringLiteral("txtSQLPath"), paths);
  txtSQLPath->setReadOnly(true);
  txtSQLPath->setMinimumWidth(300);
  btnSQLPath = button(QStringLiteral("btnSQLPath"), QStringLiteral("..."), paths);
  btnSQLPath->setToolTip(QStringLiteral("Choose the SQL objects folder"));
  btnSQLPath->setAutoDefault(false);
  btnSQLPath->setFixedWidth(btnSQLPath->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 28);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(txtSQLPath, 1);
  pathRow->addWidget(btnSQLPath);
  auto* pathsLayout = new QFormLayout(paths);
  pathsLayout->addRow(QStringLiteral("SQL objects path:"), pathRow);

  // Buttons
  auto* buttons = new QDialogButtonBox(this);
  btnOk = button(QStringLiteral("btnOk"), QStringLiteral("OK"), buttons);
  btnCancel = button(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), buttons);
  btnApply = button(QStringLiteral("btnApply"), QStringLiteral("Apply"), buttons);
  // The roles only place the buttons in the box; the box's accepted and rejected signals are not
  // connected, so each click is handled by the direct connections below.
  buttons->addButton(btnOk, QDialogButtonBox::AcceptRole);
  buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
  buttons->addButton(btnApply, QDialogButtonBox::ApplyRole);
  btnOk->setDefault(true);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->addWidget(behaviour);
  layout->addWidget(tree);
  layout->addWidget(reports);
  layout->addWidget(paths);
  layout->addStretch(1);
  layout->addWidget(buttons);

  connect(btnOk, &QPushButton::clicked, this, &TfrmOptions::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmOptions::btnCancelClick);
  connect(btnApply, &QPushButton::clicked, this, &TfrmOptions::btnApplyClick);
  connect(btnSQLPath, &QPushButton::clicked, this, &TfrmOptions::btnSQLPathClick);
  // The period is editable only while Hide is ticked. The box starts unticked, so the line after
  // disables it, and FormShow's setChecked later fires toggled to enable it again.
  connect(cbHide, &QCheckBox::toggled, edPeriod, &QWidget::setEnabled);
  edPeriod->setEnabled(cbHide->isChecked());
}

TfrmOptions* TfrmOptions::Open(QWidget* parent) {
  auto* dlg = new TfrmOptions(parent);
  dlg->show();
  dlg->raise();
  dlg->activateWindow();
  return dlg;
}

void TfrmOptions::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show loads the store; showing the dialog again later keeps the user's unsaved
  // edits.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void TfrmOptions::FormShow() {
  TRegistry reg;
  // canCreate is true, so the key is created if it is missing. If the open still fails, every
  // control keeps its constructor default.
  if (!reg.OpenKey(RegOptionsKey, true)) return;
  setFromInteger(reg, QStringLiteral("Idiotic"), cbIdioticMode);
  setFromInteger(reg, QStringLiteral("SyntaxHighlight"), cbSyntaxHighlight);
  setFromInteger(reg, QStringLiteral("ExpandSql"), cbExpand);
  setFromInteger(reg, QStringLiteral("HideInactive"), cbHide);
  if (reg.ValueExists(QStringLiteral("HidePeriod"))) edPeriod->setValue(reg.ReadInteger(QStringLiteral("HidePeriod")));
  if (reg.ValueExists(QStringLiteral("QueryTimeout")))
    edQueryTimeout->setValue(reg.ReadInteger(QStringLiteral("QueryTimeout")));
  if (reg.ValueExists(QStringLiteral("HistoryLines")))
    edHistoryLines->setValue(reg.ReadInteger(QStringLiteral("HistoryLines")));
  // Unlike the check boxes filled by setFromInteger, this one treats any non-zero value as ticked.
  if (reg.ValueExists(QStringLiteral("PopupStruct"))) cbPopupStruct->setChecked(reg.ReadBool(QStringLiteral("PopupStruct")));
  setFromString(reg, QStringLiteral("KeyPrefix"), edKeyPrefix);
  setFromString(reg, QStringLiteral("ParamBegin"), edParamStart);
  setFromString(reg, QStringLiteral("ParamEnd"), edParamEnd);
  setFromString(reg, QStringLiteral("SQLFolder"), txtSQLPath);
}

void TfrmOptions::btnApplyClick() {
  TRegistry reg;
  // If the key cannot be opened, nothing is applied, neither in memory nor in the store.
  if (!reg.OpenKey(RegOptionsKey, true)) return;
  TSettings& s = Settings();
  // Each control, in the dialog's order, into memory and into the store.
  auto flag = [&reg](const QString& name, int& setting, const QCheckBox* box) {
    setting = box->isChecked() ? 1 : 0;
    reg.WriteInteger(name, setting);
  };
  auto text = [&reg](const QString& name, QString& setting, const QLineEdit* edit) {
    setting = edit->text();
    reg.WriteString(name, setting);
  };
  flag(QStringLiteral("Idiotic"), s.Idiotic, cbIdioticMode);
  flag(QStringLiteral("SyntaxHighlight"), s.SyntaxHighlight, cbSyntaxHighlight);
  flag(QStringLiteral("ExpandSql"), s.ExpandSql, cbExpand);
  flag(QStringLiteral("HideInactive"), s.HideInactive, cbHide);
  s.HidePeriod = edPeriod->value();
  reg.WriteInteger(QStringLiteral("HidePeriod"), s.HidePeriod);
  s.PopupStruct = cbPopupStruct->isChecked();
  reg.WriteBool(QStringLiteral("PopupStruct"), s.PopupStruct);
  s.QueryTimeout = edQueryTimeout->value();
  reg.WriteInteger(QStringLiteral("QueryTimeout"), s.QueryTimeout);
  // The new timeout takes effect on the connection side right away, without a restart.
  TMyConnection::setQueryTimeout(s.QueryTimeout);
  // The history length has no field in TSettings; it goes to the store and straight to the log,
  // which drops older lines past the new limit.
  reg.WriteInteger(QStringLiteral("HistoryLines"), edHistoryLines->value());
  THistoryLog::instance().setMaxLines(edHistoryLines->value());
  text(QStringLiteral("KeyPrefix"), s.KeyPrefix, edKeyPrefix);
  text(QStringLiteral("ParamBegin"), s.ParamBegin, edParamStart);
  text(QStringLiteral("ParamEnd"), s.ParamEnd, edParamEnd);
  text(QStringLiteral("SQLFolder"), s.SQLFolder, txtSQLPath);
  // Any failed saves from the writes above are reported here once, after all of them.
  ReportSettingsSaveProblem();
}

// Both close the dialog, which deletes itself.
void TfrmOptions::btnOkClick() {
  // Apply runs first, so OK saves exactly what Apply would have saved before the dialog closes.
  btnApplyClick();
  accept();
}

// Only changes not yet applied are lost; anything applied earlier stays in the settings and the
// store.
void TfrmOptions::btnCancelClick() { reject(); }

void TfrmOptions::btnSQLPathClick() {
  TFileRequest request;
  request.title = QStringLiteral("SQL objects folder");
  request.defaultExt = QStringLiteral("sql");
  request.filter = QStringLiteral(".sql");
  request.startFolder = Settings().SQLFolder;
  const QString file = prompter().openFile(request);
  // The request asks for a file starting in the current SQL folder, and only the folder of the
  // chosen file is kept. Cancelling returns "" and leaves the field unchanged.
  if (!file.isEmpty()) txtSQLPath->setText(FolderOfFile(file));
}
