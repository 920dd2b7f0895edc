/*
 * Keeps server registrations in the settings store, one key per server under RegServersKey, and
 * builds the tree's server items from them. Reading and writing go through TServerValues. User
 * names are scrambled. Passwords go to the system keyring through TPasswordStore or, where
 * allowed, are scrambled into HostPass. Link settings sit in values of their own. Each loaded item
 * keeps its key path and a stamp of the key's values from when this run last read or wrote it.
 * Removing or editing compares that stamp first and, when another running copy changed the key,
 * reloads the whole list instead.
 */
#include "tree/ServerRegistry.h"

#include "app/Options.h"
#include "tree/MainState.h"
#include "app/Prompt.h"
#include "app/SettingsStore.h"
#include "app/WindowHost.h"
#include "db/MyConnection.h"
#include "tree/Images.h"
#include "tree/PasswordStore.h"
#include "tree/Scramble.h"
#include "tree/TreeFill.h"
#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

#include <QUuid>
#include <optional>

#include <algorithm>

namespace {

const QString kHostName = QStringLiteral("HostName");
const QString kHostIP = QStringLiteral("HostIP");
const QString kHostPort = QStringLiteral("HostPort");
const QString kHostUser = QStringLiteral("HostUser");
const QString kHostPass = QStringLiteral("HostPass");
const QString kRememberPass = QStringLiteral("RememberPass");
const QString kCompress = QStringLiteral("Compress");
const QString kPassInKeyring = QStringLiteral("PassInKeyring");
const QString kRegId = QStringLiteral("RegId");
const QString kTlsMode = QStringLiteral("TlsMode");
const QString kTlsCaFile = QStringLiteral("TlsCaFile");
const QString kTlsCertFile = QStringLiteral("TlsCertFile");
const QString kTlsKeyFile = QStringLiteral("TlsKeyFile");
const QString kConnectionType = QStringLiteral("ConnectionType");
const QString kSocketPath = QStringLiteral("SocketPath");

// Any ConnectionType other than Socket, in any letter case, means TCP.
TLinkSettings ReadLink(TRegistry& reg) {
  TLinkSettings link;
  // Written before registrations had a mode: unencrypted, as such a registration always was.
  link.tls = reg.ValueExists(kTlsMode) ? TlsModeFromName(reg.ReadString(kTlsMode), TTlsMode::Off) : TTlsMode::Off;
  link.caFile = reg.ReadString(kTlsCaFile);
  link.certFile = reg.ReadString(kTlsCertFile);
  link.keyFile = reg.ReadString(kTlsKeyFile);
  link.socket = reg.ReadString(kConnectionType).compare(QLatin1String("Socket"), Qt::CaseInsensitive) == 0;
  link.socketPath = reg.ReadString(kSocketPath);
  return link;
}

void WriteLink(TRegistry& reg, const TLinkSettings& link) {
  reg.WriteString(kTlsMode, TlsModeName(link.tls));
  reg.WriteString(kTlsCaFile, link.caFile);
  reg.WriteString(kTlsCertFile, link.certFile);
  reg.WriteString(kTlsKeyFile, link.keyFile);
  reg.WriteString(kConnectionType, link.socket ? QStringLiteral("Socket") : QStringLiteral("TCP"));
  reg.WriteString(kSocketPath, link.socketPath);
}

// The user of the open registration key: scrambled since registrations have RememberPass,
// as stored before.
QString ReadUser(TRegistry& reg) {
  const QString stored = reg.ReadString(kHostUser);
  return reg.ValueExists(kRememberPass) ? UnscrambleText(stored) : stored;
}

QString PortOrDefault(const QString& port) { return port.isEmpty() ? QStringLiteral("3306") : port; }

// The password part of a registration, into the open key; RememberPass is written false when
// the password cannot be kept after all (no keyring, and the obfuscated copy is not allowed).
void WritePassword(TRegistry& reg, const QString& keyPath, const QString& password, bool remember) {
  bool inKeyring = false;
  QString stored;
  if (remember && password.isEmpty()) {
    TPasswordStore::remove(keyPath);  // an empty password is no secret: nothing to keep away
  } else if (remember) {
    if (TPasswordStore::write(keyPath, password) == TKeyringStatus::Ok) {
      inKeyring = true;
    } else if (TPasswordStore::fallbackAllowed()) {
      stored = ScrambleText(password);
      TPasswordStore::noteFallback();
    } else {
      remember = false;
    }
  } else {
    TPasswordStore::remove(keyPath);
  }
  reg.WriteString(kHostPass, stored);
  reg.WriteBool(kPassInKeyring, inKeyring);
  reg.WriteBool(kRememberPass, remember);
}

// Compares against the top-level server items only, and case-sensitively.
bool HasServerNamed(const TTreeModel& model, const QString& name) {
  const TTreeItem* root = model.root();
  for (int i = 0; i < root->childCount(); ++i) {
    const auto* server = root->child(i)->as<TServerNode>();
    if (server && server->HostName == name) return true;
  }
  return false;
}

}  // namespace

// Both directions turn an empty port into 3306, so comparing the edit dialog's values with a node
// does not see an unset port as a change.
TServerValues ServerValuesOf(const TServerNode& node) {
  TServerValues v;
  v.HostName = node.HostName;
  v.HostIP = node.HostIP;
  v.HostPort = PortOrDefault(node.HostPort);
  v.HostUser = node.HostUser;
  v.HostPass = node.HostPass;
  v.RememberPass = node.RememberPass;
  v.Compress = node.Compresion;
  v.Link = node.Link;
  return v;
}

void ApplyServerValues(TServerNode& node, const TServerValues& values) {
  node.HostName = values.HostName;
  node.HostIP = values.HostIP;
  node.HostPort = PortOrDefault(values.HostPort);
  node.HostUser = values.HostUser;
  node.HostPass = values.HostPass;
  node.RememberPass = values.RememberPass;
  node.Compresion = values.Compress;
  node.Link = values.Link;
}

// The item's HostRegNumber holds this full path, not the bare key name.
QString ServerKeyPath(const QString& keyName) { return RegServersKey + QLatin1Char('\\') + keyName; }

// Takes the highest name by text order plus one, then steps on while the name is taken, either by
// case-insensitive text or by equal number. For example, names 00001 and 00007 give 8, and a
// non-numeric highest name starts the count at 1.
QString NextServerKeyName(const QStringList& existingNames) {
  QStringList sorted = existingNames;
  std::sort(sorted.begin(), sorted.end());
  qint64 number = 1;
  if (!sorted.isEmpty()) {
    bool ok = false;
    const qint64 last = sorted.last().toLongLong(&ok);
    number = (ok ? last : 0) + 1;
  }
  auto taken = [&](const QString& name) {
    return std::any_of(existingNames.begin(), existingNames.end(), [&](const QString& n) {
      if (n.compare(name, Qt::CaseInsensitive) == 0) return true;
      bool ok = false;
      const qint64 value = n.toLongLong(&ok);
      return ok && value == name.toLongLong();
    });
  };
  QString name = PadLeft(QString::number(number), QStringLiteral("0"), 5);
  while (taken(name)) name = PadLeft(QString::number(++number), QStringLiteral("0"), 5);
  return name;
}

// Finds the link settings of a registration with this host (case-insensitive) and port, with empty
// ports counting as 3306. One with the same user wins; otherwise the first with that address;
// otherwise the defaults of TServerValues.
TLinkSettings RegisteredLinkFor(const QString& host, int port, const QString& user) {
  QStringList keyNames;
  {
    TRegistry reg;
    if (reg.OpenKey(RegServersKey, false)) keyNames = reg.GetKeyNames();
  }
  std::optional<TLinkSettings> sameAddress;
  for (const QString& keyName : keyNames) {
    TRegistry reg;
    if (!reg.OpenKey(ServerKeyPath(keyName), false)) continue;
    if (reg.ReadString(kHostIP).compare(host, Qt::CaseInsensitive) != 0 ||
        PortOrDefault(reg.ReadString(kHostPort)).toInt() != port)
      continue;
    const TLinkSettings link = ReadLink(reg);
    if (ReadUser(reg) == user) return link;
    if (!sameAddress) sameAddress = link;
  }
  return sameAddress.value_or(TServerValues().Link);
}

// Returns false only when the key cannot be opened. A key without RememberPass keeps user and
// password as stored and never remembers. With it, both are unscrambled, and a password in the
// keyring replaces the scrambled one. When the keyring does not answer Ok, the password is dropped
// with RememberPass false, so the next connect asks for it.
bool ReadServerRegistration(const QString& keyName, TServerValues* values) {
  const QString keyPath = ServerKeyPath(keyName);
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return false;
  TServerValues v;
  v.HostName = reg.ReadString(kHostName);
  v.HostIP = reg.ReadString(kHostIP);
  v.HostPort = PortOrDefault(reg.ReadString(kHostPort));
  v.HostUser = ReadUser(reg);
  v.HostPass = reg.ReadString(kHostPass);
  v.Compress = reg.ReadBool(kCompress, false);
  v.Link = ReadLink(reg);
  if (reg.ValueExists(kRememberPass)) {
    v.RememberPass = reg.ReadBool(kRememberPass, false);
    v.HostPass = UnscrambleText(v.HostPass);
    if (reg.ReadBool(kPassInKeyring, false)) {
      QString password;
      if (TPasswordStore::read(keyPath, &password) == TKeyringStatus::Ok) {
        v.HostPass = password;
      } else {
        v.HostPass.clear();
        v.RememberPass = false;
      }
    }
  } else {
    v.RememberPass = false;
  }
  *values = v;
  return true;
}

// Writes every field; the password part decides for itself whether RememberPass survives.
bool WriteServerRegistration(const QString& keyPath, const TServerValues& values) {
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return false;
  reg.WriteString(kHostName, values.HostName);
  reg.WriteString(kHostIP, values.HostIP);
  reg.WriteString(kHostPort, values.HostPort);
  reg.WriteString(kHostUser, ScrambleText(values.HostUser));
  WritePassword(reg, keyPath, values.HostPass, values.RememberPass);
  reg.WriteBool(kCompress, values.Compress);
  WriteLink(reg, values.Link);
  return true;
}

// Writes only the user and password, for the password prompt; the key's other values stay.
bool WriteServerCredentials(const QString& keyPath, const QString& user, const QString& password,
                            bool remember) {
  TRegistry reg;
  if (!reg.OpenKey(keyPath, true)) return false;
  reg.WriteString(kHostUser, ScrambleText(user));
  WritePassword(reg, keyPath, password, remember);
  return true;
}

void DeleteServerRegistration(const QString& keyPath) {
  TRegistry reg;
  if (reg.KeyExists(keyPath)) reg.DeleteKey(keyPath);
  // The keyring entry goes even when the key is already gone, since it is stored under the same
  // path.
  TPasswordStore::remove(keyPath);
}

// A fingerprint of the key: each value as name, type tag and content, sorted, after a fixed first
// line. It is empty for a missing key, which then never matches a stored stamp.
QString RegistrationStamp(const QString& keyPath) {
  TRegistry reg;
  if (!reg.KeyExists(keyPath) || !reg.OpenKey(keyPath, false)) return {};
  QStringList parts;
  for (const QString& name : reg.GetValueNames()) {
    if (reg.GetDataType(name) == TRegDataType::Integer)
      parts << name + QStringLiteral("=i:") + QString::number(reg.ReadInteger(name));
    else
      parts << name + QStringLiteral("=s:") + reg.ReadString(name);
  }
  parts.sort();
  return QStringLiteral("key\n") + parts.join(u'\n');
}

bool RegistrationChangedElsewhere(const TServerNode& node) {
  // A node never written to the store (empty path) never counts as changed.
  return !node.HostRegNumber.isEmpty() && RegistrationStamp(node.HostRegNumber) != node.RegStamp;
}

// The name is taken by value because reloading deletes every server item, including the one it
// came from, so callers must not touch that item afterwards.
void ReportChangedElsewhere(TTreeModel& model, QString serverName) {
  ShowMessage(QStringLiteral("The server [") + serverName +
              QStringLiteral("] was changed or removed by another running copy of the program. Nothing was "
                             "changed here; the server list is loaded again."));
  LoadServerItems(model);
}

// Clears all server items and rebuilds them from the store; returns false when the root item is
// missing or not captioned Ostrel. Keys that cannot be read are skipped, and a duplicate server
// name is warned about but still added.
bool LoadServerItems(TTreeModel& model) {
  model.deleteChildren(model.root());
  QStringList names;
  {
    TRegistry reg;
    if (reg.OpenKey(RegServersKey, true)) names = reg.GetKeyNames();
  }
  if (!model.root() || model.root()->text() != QLatin1String("Ostrel")) {
    ShowMessage(QStringLiteral("Can't locate root node!"));
    return false;
  }
  for (const QString& name : names) {
    TServerValues v;
    if (!ReadServerRegistration(name, &v)) continue;
    if (HasServerNamed(model, v.HostName))
      ShowMessage(QStringLiteral("Server name is not unique [") + v.HostName +
                  QStringLiteral("]! This may cause serious troubles(tm)!!"));
    auto node = std::make_unique<TServerNode>();
    ApplyServerValues(*node, v);
    node->HostRegNumber = ServerKeyPath(name);
    node->RegStamp = RegistrationStamp(node->HostRegNumber);
    node->InitDone = false;
    model.addChild(model.root(), v.HostName, std::move(node), ImgServer);
  }
  return true;
}

// Refuses a registration without name, address or user, or with a name already in the tree.
// Otherwise it writes a new key with a fresh RegId and the values, and passes back its path
// through keyPath when that is not null.
TAddServerResult AddServerRegistration(const TTreeModel& model, const TServerValues& values, QString* keyPath) {
  if (values.HostName.isEmpty() || values.HostIP.isEmpty() || values.HostUser.isEmpty()) {
    ShowMessage(QStringLiteral("Incomplete server specification! Server nor added!!"));
    return TAddServerResult::Incomplete;
  }
  if (HasServerNamed(model, values.HostName)) {
    ShowMessage(QStringLiteral("Server name is not unique [") + values.HostName +
                QStringLiteral("]! This may cause serious troubles(tm)! You are NOT allowed to do this!!"));
    return TAddServerResult::Duplicate;
  }
  QStringList names;
  {
    TRegistry reg;
    if (reg.OpenKey(RegServersKey, true)) names = reg.GetKeyNames();
  }
  const QString path = ServerKeyPath(NextServerKeyName(names));
  {
    TRegistry reg;
    if (reg.OpenKey(path, true)) reg.WriteString(kRegId, QUuid::createUuid().toString(QUuid::WithoutBraces));
  }
  WriteServerRegistration(path, values);
  ReportSettingsSaveProblem();
  if (keyPath) *keyPath = path;
  return TAddServerResult::Added;
}

// Asks first, then removes the key, the keyring entry and the tree item. Returns false when the
// user refuses, when the item is no server, or when another copy changed the key.
bool RemoveServer(TTreeModel& model, TTreeItem* serverItem) {
  auto* server = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!server) return false;
  if (!Confirm(QStringLiteral("You are going to remove the server [") + server->HostName +
               QStringLiteral("]! This action will REALLY remove the server from the tree!!") +
               QStringLiteral("\r\n\r\nAre you sure?")))
    return false;
  // Checked after the question: the other copy may have acted while it was open.
  if (RegistrationChangedElsewhere(*server)) {
    ReportChangedElsewhere(model, server->HostName);
    return false;
  }
  DeleteServerRegistration(server->HostRegNumber);
  ReportSettingsSaveProblem();
  model.deleteItem(serverItem);
  return true;
}

TEditServerResult EditServerProperties(TMainState& state, TTreeItem* serverItem, const TServerValues& values,
                                       const std::function<void(TTreeItem*)>& connectServer) {
  auto* server = serverItem ? serverItem->as<TServerNode>() : nullptr;
  if (!server) return TEditServerResult::Unchanged;
  // Values equal to the node's, port defaults included, end here without a question.
  if (values == ServerValuesOf(*server)) return TEditServerResult::Unchanged;
  if (!Confirm(QStringLiteral("You have changed the server properties! This will close all open databases, "
                              "tables and SQL objects on that server!!\r\n\r\nAre you sure?")))
    return TEditServerResult::Refused;
  if (RegistrationChangedElsewhere(*server)) {
    ReportChangedElsewhere(state.tree(), server->HostName);
    return TEditServerResult::ChangedElsewhere;
  }

  WriteServerRegistration(server->HostRegNumber, values);
  // Taking the stamp right after the write keeps this run's own change from later looking like
  // another copy's.
  server->RegStamp = RegistrationStamp(server->HostRegNumber);
  ReportSettingsSaveProblem();
  ApplyServerValues(*server, values);
  // A server never expanded has nothing open to close.
  if (serverItem->childCount() == 0) return TEditServerResult::Saved;

  // The windows of this server: their captions begin with the server's caption and a dot.
  if (TWindowHost* host = state.host()) {
    const QString prefix = serverItem->text() + QLatin1Char('.');
    for (const QString& caption : host->windowCaptions())
      if (caption.startsWith(prefix)) host->closeWindow(caption);
  }
  // The children go and InitDone is cleared so the connect below lists databases under the new
  // settings.
  state.tree().deleteChildren(serverItem);
  server->InitDone = false;
  // A test connect with the new settings; if it fails, the values stay saved and the server is
  // left without databases.
  try {
    TMyConnection& conn = state.tmpConn();
    conn.setConnected(false);
    PointAtServer(conn, *server, QString());
    conn.setConnected(true);
  } catch (...) {
    return TEditServerResult::Saved;
  }
  if (connectServer) connectServer(serverItem);
  return TEditServerResult::Saved;
}
