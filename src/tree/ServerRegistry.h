#pragma once
// Server registrations: one subkey of the servers key per registered server, named by a
// five-digit number ("00001", "00002", ...), holding HostName, HostIP, HostPort, HostUser,
// HostPass, RememberPass and Compress, and beside them how the server is reached: TlsMode
// ("Off", "Preferred", "Required", "VerifyCA", "VerifyIdentity"), TlsCaFile, TlsCertFile,
// TlsKeyFile, ConnectionType ("TCP" or "Socket") and SocketPath. User names are stored scrambled (Scramble.h). A
// remembered password goes to the system keyring (PasswordStore.h) and the value PassInKeyring
// says so; HostPass then stays empty. Without a reachable keyring the password is stored
// scrambled in HostPass, and the user is told once that it is only obfuscated. A password that
// is not to be remembered is not stored at all.
//
// A registration without a RememberPass value is of an older form: its user and password are
// plain text, and the password counts as not remembered. A registration without a TlsMode
// value was written before registrations had one: it connects unencrypted over TCP/IP, as it
// always did; a new registration starts with Preferred.
//
// This file also carries the logic of the server commands ("Add server", "Remove server",
// "Properties") given the values the registration dialog returned; the main window shows the
// dialog and the splash window around it.
#include "app/RegistryKeys.h"
#include "db/LinkSettings.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TMainState;
class TRegistry;
class TServerNode;
class TTreeItem;
class TTreeModel;

// The values of a registration, as the registration dialog shows and returns them.
struct TServerValues {
  QString HostName;
  QString HostIP;
  QString HostPort = QStringLiteral("3306");
  QString HostUser;
  QString HostPass;
  bool RememberPass = false;
  bool Compress = false;
  TLinkSettings Link{TTlsMode::Preferred, {}, {}, {}, false, {}};

  bool operator==(const TServerValues&) const = default;
};

// The values of a server node (the dialog of "Properties" is filled from them).
TServerValues ServerValuesOf(const TServerNode& node);
// Copies the seven values into the node; an empty port becomes "3306".
void ApplyServerValues(TServerNode& node, const TServerValues& values);

// "\Software\Norrwick\Ostrel\Servers\" + keyName.
QString ServerKeyPath(const QString& keyName);

// The subkey name for a new registration: the names sorted as text, the last one's number
// plus 1 (a name that is not a number counts as 0; 1 when there are none), padded with "0" to
// five characters. A number already taken by another name (such as "1" beside "00001") is
// passed over, so a new registration never replaces an existing one.
QString NextServerKeyName(const QStringList& existingNames);

// Reads the registration under keyName: the user and password unscrambled (older form: as
// stored), the password from the keyring when it went there, "3306" for an empty port. A
// remembered password that the keyring cannot give back leaves the password empty and counts
// as not remembered, so the user is asked for it at connect. False when the key cannot be
// opened.
bool ReadServerRegistration(const QString& keyName, TServerValues* values);

// The connection settings (TLS, socket) of the registration for host and port, preferring one
// with the same user; for an address no registration has, encryption when the server offers
// it (TLS Preferred, the default of a new registration). Reads no passwords.
TLinkSettings RegisteredLinkFor(const QString& host, int port, const QString& user);

// Writes the seven values into the registration key (created when missing); the user
// scrambled, the password as described above. False when the key cannot be opened.
bool WriteServerRegistration(const QString& keyPath, const TServerValues& values);
// Writes only the user, the password and RememberPass (the password prompt at connect).
bool WriteServerCredentials(const QString& keyPath, const QString& user, const QString& password,
                            bool remember);
// Deletes the registration key with its values and its keyring entry.
void DeleteServerRegistration(const QString& keyPath);

// Every value the registration key holds, as one text ("" when the key is missing). Each
// registration carries an identity of its own (RegId, a random unique id written when it is
// added), so a key number that another running copy of the program freed and used again for
// a new registration never reads as the old one.
QString RegistrationStamp(const QString& keyPath);
// True when the registration of the node was changed or removed since this run read or wrote
// it (by another running copy of the program).
bool RegistrationChangedElsewhere(const TServerNode& node);
// "Remove server" and "Properties" on a registration that another running copy changed: the
// user is told, nothing is written, and the server items are loaded again.
void ReportChangedElsewhere(TTreeModel& model, QString serverName);

// Rebuilds the server items under the root from the registrations: every item below the root
// is deleted, then one server item (image 6) is added per registration in the order the store
// lists them. A name used twice is reported ("Server name is not unique [...]! This may cause
// serious troubles(tm)!!") and listed anyway. False (with "Can't locate root node!") when the
// tree has lost its root item.
bool LoadServerItems(TTreeModel& model);

enum class TAddServerResult { Added, Incomplete, Duplicate };
// "Add server" after the dialog was accepted: refuses an incomplete entry (no name, IP
// or user) and a name that a server item already has, each with its message; otherwise writes
// a new registration under the next number. The caller reloads the server list.
TAddServerResult AddServerRegistration(const TTreeModel& model, const TServerValues& values,
                                       QString* keyPath = nullptr);

// "Remove server" on a server item: asks when confirmations are on, then deletes the
// registration and the item with everything below it. False when the user said No or the
// item is not a server, or when another running copy changed the registration meanwhile
// (ReportChangedElsewhere).
bool RemoveServer(TTreeModel& model, TTreeItem* serverItem);

enum class TEditServerResult { Unchanged, Refused, Saved, ChangedElsewhere };
// "Properties" after the dialog was accepted with values: nothing when all seven values are
// unchanged; asks when confirmations are on; writes the registration and copies the values
// into the node (the caption stays until the next reload). When the item has children: the
// object windows of that server are closed, the children deleted, InitDone cleared, and the
// scratch connection is pointed at the new settings and opened; when that works the server
// is connected again through connectServer. Failures there show nothing.
TEditServerResult EditServerProperties(TMainState& state, TTreeItem* serverItem, const TServerValues& values,
                                       const std::function<void(TTreeItem*)>& connectServer);
