/*
 * Implements the accounts window of one server: a grid of accounts and a property panel with the
 * selected account's privileges, SSL fields, limits, locking, expiry and roles. Selecting a row
 * reads the account through TUserAccounts into record_ and shows it with the panel disabled. Edit
 * reads it again and enables the panel, and Apply sends the difference between record_ and
 * recordAsShown, then reloads. loadUsers keeps the current selection across reloads, and loading_
 * stops userSelected from reading while the grid is rebuilt. Server errors end in ShowError or are
 * swallowed, so the window stays open with what it could load.
 */
#include "users/ui/frmUsers.h"

#include "ui_frmUsers.h"

#include "app/Prompt.h"
#include "tree/ui/ObjectWindows.h"
#include "tree/Nodes.h"
#include "tree/TreeModel.h"
#include "users/UserPrivileges.h"
#include "users/ui/frmNewUser.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>

namespace {

// The index in this list is the cbSslType index; the empty first entry shows an account whose
// ssl_type is empty.
const QStringList kSslTypes = {QString(), QStringLiteral("ANY"), QStringLiteral("X509"), QStringLiteral("SPECIFIED")};

QString msg(const char* text) { return QString::fromLatin1(text); }

}  // namespace

TfrmUsers::TfrmUsers(TServerNode* server, const QString& serverCaption, QWidget* parent)
    : TObjectWindow(TWindowKind::Other, parent), ui(std::make_unique<Ui::TfrmUsers>()), server_(server) {
  ui->setupUi(this);
  setFixedSize(size());
  setWindowTitle(QStringLiteral("User Accounts - ") + serverCaption);
  model_ = new QStandardItemModel(this);
  ui->cxGridUsers->setModel(model_);
  ui->cxGridUsers->verticalHeader()->hide();
  ui->cxGridUsers->horizontalHeader()->setStretchLastSection(true);
  ui->cbSslType->addItems(kSslTypes);
  // The three captions follow the order of TPasswordExpiry, because showRecord and recordAsShown
  // convert directly between the combo index and the enum.
  ui->cbExpiry->addItems({QStringLiteral("server default"), QStringLiteral("never"), QStringLiteral("every n days")});
  // The panel stays disabled until Edit.
  ui->gbProperties->setEnabled(false);

  connect(ui->cxGridUsers->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TfrmUsers::userSelected);
  connect(ui->btnNew, &QPushButton::clicked, this, &TfrmUsers::btnNewClick);
  connect(ui->btnEdit, &QPushButton::clicked, this, &TfrmUsers::btnEditClick);
  connect(ui->btnDel, &QPushButton::clicked, this, &TfrmUsers::btnDelClick);
  connect(ui->btnPass, &QPushButton::clicked, this, &TfrmUsers::btnPassClick);
  connect(ui->btnRefresh, &QPushButton::clicked, this, &TfrmUsers::btnRefreshClick);
  connect(ui->btnApply, &QPushButton::clicked, this, &TfrmUsers::btnApplyClick);
  connect(ui->btnNewRole, &QPushButton::clicked, this, &TfrmUsers::btnNewRoleClick);
  connect(ui->btnOk, &QPushButton::clicked, this, &QWidget::close);
  connect(ui->cbExpiry, &QComboBox::currentIndexChanged, this, &TfrmUsers::expiryChanged);
}

TfrmUsers::~TfrmUsers() = default;

// Only a tree item that is a server node opens a window; it is shown before FormCreate connects,
// so a failed connection still leaves it open and empty.
TfrmUsers* TfrmUsers::Open(TObjectWindowManager* windows, TTreeItem* serverItem) {
  auto* server = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!server) return nullptr;
  auto* w = new TfrmUsers(server, serverItem->text());
  if (windows) windows->AddPlainWindow(w);
  else w->show();
  w->FormCreate();
  return w;
}

void TfrmUsers::FormCreate() {
  try {
    if (!server_) return;
    accounts_.connectTo(*server_);
    // features_ is cached once for the window and used by loadUsers and showRecord instead of
    // asking the server again.
    features_ = accounts_.features();
    ui->btnNewRole->setVisible(features_.roles);
    loadUsers();
    // A registered user without the grant privilege can only read: New, Edit, Delete, Password and
    // New role are disabled.
    if (!accounts_.isAdministrator(server_->HostUser))
      for (QPushButton* b : {ui->btnNew, ui->btnEdit, ui->btnDel, ui->btnPass, ui->btnNewRole}) b->setEnabled(false);
  } catch (const EMyError&) {
    // The window stays with what could be loaded.
  }
}

void TfrmUsers::loadUsers() {
  // The selection is taken before clear() discards the rows, so it can be restored after the
  // reload.
  const QString user = selectedUser(), host = selectedHost();
  // loading_ keeps userSelected from reading accounts while rows are appended and the current row
  // shifts; it is cleared before a failure is re-thrown as well.
  loading_ = true;
  model_->clear();
  model_->setHorizontalHeaderLabels({QStringLiteral("User"), QStringLiteral("Host"), QStringLiteral("Type")});
  try {
    for (const TUserRow& row : accounts_.list())
      model_->appendRow({new QStandardItem(row.user), new QStandardItem(row.host), new QStandardItem(row.type)});
    // Roles are fetched only where the server has them; the list feeds the role list and the
    // default role box in showRecord.
    roles_ = features_.roles ? accounts_.roles() : QStringList();
  } catch (const EMyError&) {
    loading_ = false;
    throw;
  }
  loading_ = false;
  // If the old account is gone, the first row is selected, which raises currentRowChanged and so
  // userSelected; an empty grid raises no signal, so userSelected is called directly to clear the
  // panel.
  if (!selectUser(user, host) && model_->rowCount() > 0) ui->cxGridUsers->setCurrentIndex(model_->index(0, 0));
  else if (model_->rowCount() == 0) userSelected();
}

bool TfrmUsers::selectUser(const QString& user, const QString& host) {
  for (int r = 0; r < model_->rowCount(); ++r) {
    if (model_->item(r, 0)->text() == user && model_->item(r, 1)->text() == host) {
      // Setting the row that is already current emits no currentRowChanged, so in that case the
      // account is read again by calling userSelected directly.
      const bool same = ui->cxGridUsers->currentIndex().row() == r;
      ui->cxGridUsers->setCurrentIndex(model_->index(r, 0));
      if (same) userSelected();
      return true;
    }
  }
  return false;
}

QString TfrmUsers::selectedUser() const {
  const int r = ui->cxGridUsers->currentIndex().row();
  // An invalid current index gives row -1, so these helpers return empty text, or false, when
  // nothing is selected.
  return r >= 0 && r < model_->rowCount() ? model_->item(r, 0)->text() : QString();
}

QString TfrmUsers::selectedHost() const {
  const int r = ui->cxGridUsers->currentIndex().row();
  return r >= 0 && r < model_->rowCount() ? model_->item(r, 1)->text() : QString();
}

bool TfrmUsers::selectedIsRole() const {
  const int r = ui->cxGridUsers->currentIndex().row();
  // Whether the row is a role comes from the grid's Type column as listed by usersListSql.
  return r >= 0 && r < model_->rowCount() && model_->item(r, 2)->text() == u"Role";
}

void TfrmUsers::userSelected() {
  if (loading_) return;
  // Any change of row ends editing first, so Apply never sends a record that was read for another
  // account.
  setEditing(false);
  try {
    openRecord();
  } catch (const EMyError&) {
    // Nothing to show for an account that cannot be read.
  }
}

void TfrmUsers::setEditing(bool on) {
  editing_ = on;
  ui->gbProperties->setEnabled(on);
}

void TfrmUsers::openRecord() {
  // Only an empty grid clears the panel; otherwise the selected account is read, and a failure of
  // that read goes to the caller.
  if (selectedUser().isEmpty() && selectedHost().isEmpty() && model_->rowCount() == 0) {
    record_ = TUserRecord();
    showRecord(record_);
    ui->txtGrants->clear();
    return;
  }
  record_ = accounts_.read(selectedUser(), selectedHost(), selectedIsRole());
  showRecord(record_);
  try {
    // A failure of SHOW GRANTS puts the server's message in the grants box and keeps the record
    // already shown.
    ui->txtGrants->setPlainText(accounts_.grants(record_.user, record_.host, record_.isRole).join(u'\n'));
  } catch (const EMyError& e) {
    ui->txtGrants->setPlainText(e.message());
  }
}

void TfrmUsers::showRecord(const TUserRecord& r) {
  // Check boxes are found by "cb" plus the column name, for example cbSelect_priv; a column
  // without a box is skipped, and a column missing from the record shows unchecked.
  for (const TPrivilegeColumn& c : PrivilegeColumns())
    if (auto* box = findChild<QCheckBox*>(QStringLiteral("cb") + c.column)) box->setChecked(r.privileges.value(c.column));
  // The comparison is made in upper case, so a stored "any" selects ANY; an unknown type falls
  // back to the empty first entry.
  const int ssl = kSslTypes.indexOf(r.sslType.toUpper());
  ui->cbSslType->setCurrentIndex(ssl < 0 ? 0 : ssl);
  ui->edSslCipher->setPlainText(r.sslCipher);
  ui->edX509Issuer->setPlainText(r.x509Issuer);
  ui->edX509Subject->setPlainText(r.x509Subject);
  ui->edMaxQuestions->setText(r.maxQuestions);
  ui->edMaxUpdates->setText(r.maxUpdates);
  ui->edMaxConnections->setText(r.maxConnections);

  // SSL and limits belong to accounts, not to roles.
  for (QWidget* w : std::initializer_list<QWidget*>{ui->cbSslType, ui->edSslCipher, ui->edX509Issuer, ui->edX509Subject,
                                                     ui->edMaxQuestions, ui->edMaxUpdates, ui->edMaxConnections})
    w->setEnabled(!r.isRole);

  // The lock and expiry controls are hidden, not just disabled, for roles and on servers without
  // these features.
  const bool lock = features_.lockAndExpiry && !r.isRole;
  for (QWidget* w : std::initializer_list<QWidget*>{ui->cbLocked, ui->lblExpiry, ui->cbExpiry, ui->edExpiryDays,
                                                     ui->cbExpireNow})
    w->setVisible(lock);
  ui->cbLocked->setChecked(r.locked);
  ui->cbExpiry->setCurrentIndex(int(r.expiry));
  // The day box never shows less than 1, so a stored 0 days appears as 1 and recordAsShown reads
  // it back as 1.
  ui->edExpiryDays->setValue(std::max(1, r.expiryDays));
  // Expire now always starts unchecked, because it is never read back from the server.
  ui->cbExpireNow->setChecked(false);
  // Called directly because setCurrentIndex emits nothing when the index is unchanged, and the day
  // box must follow the expiry shown.
  expiryChanged();

  for (QWidget* w : std::initializer_list<QWidget*>{ui->lblRoles, ui->lstRoles}) w->setVisible(features_.roles);
  for (QWidget* w : std::initializer_list<QWidget*>{ui->lblDefaultRole, ui->cbDefaultRole})
    w->setVisible(features_.roles && !r.isRole);
  ui->lstRoles->clear();
  ui->cbDefaultRole->clear();
  // The empty first item stands for no default role, and findText("") selects it; a default role
  // that is not in roles_ also falls back to index 0.
  ui->cbDefaultRole->addItem(QString());
  for (const QString& role : roles_) {
    // A role is not offered as a grant to itself.
    if (r.isRole && role == r.user) continue;
    auto* item = new QListWidgetItem(role, ui->lstRoles);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(r.roles.contains(role) ? Qt::Checked : Qt::Unchecked);
    ui->cbDefaultRole->addItem(role);
  }
  ui->cbDefaultRole->setCurrentIndex(std::max(0, ui->cbDefaultRole->findText(r.defaultRole)));
}

void TfrmUsers::expiryChanged() {
  ui->edExpiryDays->setEnabled(ui->cbExpiry->currentIndex() == int(TPasswordExpiry::Interval));
}

TUserRecord TfrmUsers::recordAsShown() const {
  // Starting from record_ keeps user, host and isRole as read; every editable field is then
  // overwritten from the widgets.
  TUserRecord r = record_;
  for (const TPrivilegeColumn& c : PrivilegeColumns())
    if (auto* box = findChild<QCheckBox*>(QStringLiteral("cb") + c.column)) r.privileges[c.column] = box->isChecked();
  r.sslType = ui->cbSslType->currentText();
  r.sslCipher = ui->edSslCipher->toPlainText();
  r.x509Issuer = ui->edX509Issuer->toPlainText();
  r.x509Subject = ui->edX509Subject->toPlainText();
  // Limits are trimmed, so "  10 " becomes "10" and a blank field becomes empty before CheckLimits
  // sees it.
  r.maxQuestions = ui->edMaxQuestions->text().trimmed();
  r.maxUpdates = ui->edMaxUpdates->text().trimmed();
  r.maxConnections = ui->edMaxConnections->text().trimmed();
  r.locked = ui->cbLocked->isChecked();
  // A combo without a current item gives -1, which is clamped to Default.
  r.expiry = TPasswordExpiry(std::max(0, ui->cbExpiry->currentIndex()));
  r.expiryDays = ui->edExpiryDays->value();
  r.expireNow = ui->cbExpireNow->isChecked();
  r.roles.clear();
  // Only checked roles remain in the record; the unchecked ones are what applySql can compare
  // against record_.roles.
  for (int i = 0; i < ui->lstRoles->count(); ++i)
    if (ui->lstRoles->item(i)->checkState() == Qt::Checked) r.roles << ui->lstRoles->item(i)->text();
  // Choosing the empty first item gives "", the record's value for no default role.
  r.defaultRole = ui->cbDefaultRole->currentText();
  return r;
}

void TfrmUsers::btnEditClick() {
  try {
    openRecord();
  } catch (const EMyError&) {
    return;
  }
  // Edit reads the account again before enabling the panel, so edits start from the server's
  // current state; if that read fails the panel stays disabled.
  setEditing(true);
}

void TfrmUsers::btnApplyClick() {
  // Apply does nothing unless Edit has enabled the panel.
  if (!editing_) return;
  const TUserRecord edited = recordAsShown();
  // Limits are checked before any statement is built, because applySql needs values that have
  // passed CheckLimits.
  const QString limits = CheckLimits({ui->lblMaxQuestions->text(), ui->lblMaxUpdates->text(), ui->lblMaxConnections->text()},
                                     {edited.maxQuestions, edited.maxUpdates, edited.maxConnections});
  if (!limits.isEmpty()) {
    ShowError(limits);
    return;
  }
  try {
    accounts_.apply(record_, edited);
  } catch (const EMyError& e) {
    // An apply error is shown, but the window still reloads, since statements that ran before the
    // failure already took effect.
    ShowError(e.message());
  }
  try {
    loadUsers();  // the Type may have changed; the record is read again
  } catch (const EMyError&) {
  }
  // Reloading reselects the row, and userSelected turns editing off, so editing is switched on
  // again here.
  setEditing(true);
}

void TfrmUsers::btnDelClick() {
  // Nothing happens with no row selected; user and host are taken from the grid again after the
  // confirmation.
  if (selectedUser().isEmpty() && selectedHost().isEmpty()) return;
  if (!Confirm(msg(TUserMsg::DeleteQuestion))) return;
  try {
    accounts_.drop(selectedUser(), selectedHost(), selectedIsRole());
  } catch (const EMyError&) {
    // A failed drop shows only the fixed message, not the server's text.
    ShowError(msg(TUserMsg::CantDelete));
  }
  try {
    loadUsers();
  } catch (const EMyError&) {
  }
}

void TfrmUsers::btnPassClick() {
  if (selectedUser().isEmpty() && selectedHost().isEmpty()) return;
  TTextInputRequest ask;
  ask.caption = QStringLiteral("Input new password");
  ask.masked = true;
  const TTextInputResult first = prompter().inputText(ask);
  if (!first.accepted) return;
  ask.caption = QStringLiteral("Retype password");
  const TTextInputResult second = prompter().inputText(ask);
  if (!second.accepted) return;
  // Both prompts must be accepted and agree; a mismatch only warns and sends nothing.
  if (first.value != second.value) {
    prompter().message(msg(TUserMsg::PasswordsDiffer), TMsgKind::Warning);
    return;
  }
  try {
    // The password is passed as a secret, so it is masked in any error text shown below.
    accounts_.setPassword(selectedUser(), selectedHost(), first.value);
  } catch (const EMyError& e) {
    ShowError(msg(TUserMsg::ErrorPrefix) + e.message());
  }
}

void TfrmUsers::btnRefreshClick() {
  try {
    loadUsers();
  } catch (const EMyError&) {
  }
}

void TfrmUsers::btnNewClick() {
  TfrmNewUser dialog(this);
  try {
    // Any server failure while probing leaves Old password unchecked and disabled.
    dialog.setOldPasswordUsable(accounts_.oldPasswordUsable());
  } catch (const EMyError&) {
    dialog.setOldPasswordUsable(false);
  }
  bool created = false;
  TNewUser request;
  // A cancelled dialog, or one ended by differing passwords, creates nothing but still reloads the
  // list.
  if (dialog.run() == QDialog::Accepted) {
    request = dialog.request();
    try {
      accounts_.create(request);
      created = true;
    } catch (const EMyError& e) {
      // By the time this message appears, create has already tried to drop any partly created
      // account.
      ShowError(msg(TUserMsg::CantSetPrivileges) + e.message());
    }
  }
  try {
    loadUsers();
    // Only a newly created account is selected; otherwise loadUsers keeps the previous selection.
    if (created) selectUser(request.user, request.host);
  } catch (const EMyError&) {
  }
}

void TfrmUsers::btnNewRoleClick() {
  TTextInputRequest ask;
  ask.caption = QStringLiteral("New role");
  const TTextInputResult name = prompter().inputText(ask);
  // Cancel or a blank name does nothing; the name is trimmed before use.
  if (!name.accepted || name.value.trimmed().isEmpty()) return;
  try {
    accounts_.createRole(name.value.trimmed());
  } catch (const EMyError& e) {
    ShowError(msg(TUserMsg::ErrorPrefix) + e.message());
  }
  try {
    loadUsers();
  } catch (const EMyError&) {
  }
}
