/*
 * Checks the server registrations kept in the settings store: how new keys are numbered, what
 * AddServerRegistration writes or refuses, how LoadServerItems rebuilds the server nodes of the
 * tree from the store (older plain-text entries included), and how passwords are kept with the
 * keyring off. It also covers link and TLS settings, removing servers, two running copies sharing
 * one store, and EditServerProperties with its confirmation, window closing and reconnect. Each
 * TEST_F runs on RegistryFixture's own store and scripted prompter, so any message or question the
 * code shows can be read back from the prompter. The helpers ServerKeys and StoredString read the
 * store directly, not through the model, so they show what was really written.
 */
#include "RegistryFixture.h"

#include "app/AtomicFile.h"
#include "tree/MainState.h"
#include "app/WindowHost.h"
#include "db/MyConnection.h"
#include "support/TestServer.h"
#include "tree/Images.h"
#include "tree/Scramble.h"
#include "tree/ServerRegistry.h"
#include "tree/TreeModel.h"

#include <QFile>

namespace {

// Port 3307 differs from the 3306 used for an empty port, so a stored port can be told apart from
// the default.
TServerValues Values(const QString& name, const QString& user = "admin", const QString& pass = "pw") {
  TServerValues v;
  v.HostName = name;
  v.HostIP = "10.0.0.1";
  v.HostPort = "3307";
  v.HostUser = user;
  v.HostPass = pass;
  return v;
}

// Writes a registration the way an older version of the program did: no RememberPass value,
// user and password in plain text.
void WriteRaw(const QString& keyName, const QList<QPair<QString, QString>>& strings,
              const QList<QPair<QString, bool>>& bools = {}) {
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(ServerKeyPath(keyName), true));
  // Values are written exactly as given, without scrambling, which is the older form
  // LoadServerItems must still read.
  for (const auto& [name, value] : strings) reg.WriteString(name, value);
  for (const auto& [name, value] : bools) reg.WriteBool(name, value);
}

// Gives an empty list when the servers key is absent, so "no key" and "no registrations" look the
// same to the tests.
QStringList ServerKeys() {
  TRegistry reg;
  if (!reg.OpenKey(RegServersKey, false)) return {};
  return reg.GetKeyNames();
}

// The markers "<no key>" and "<missing>" let a test tell a missing key, a missing value and a
// value stored empty apart.
QString StoredString(const QString& keyName, const QString& value) {
  TRegistry reg;
  if (!reg.OpenKey(ServerKeyPath(keyName), false)) return "<no key>";
  return reg.ReadString(value, "<missing>");
}

QStringList Captions(const TTreeModel& model) {
  QStringList out;
  for (int i = 0; i < model.root()->childCount(); ++i) out << model.root()->child(i)->text();
  return out;
}

TServerNode* ServerAt(const TTreeModel& model, int i) { return model.root()->child(i)->as<TServerNode>(); }

class ServerRegistryTest : public RegistryFixture {};

}  // namespace

// The next name is the highest number among the names plus one, written with five digits:
// {"00001","00007"} gives 7+1 = 8, so "00008", and a gap is never filled. "99999" gives "100000",
// so names grow past five digits instead of wrapping.
TEST(ServerNumbering, NextKeyName) {
  struct Case {
    QStringList existing;
    QString expected;
  } cases[] = {
      {{}, "00001"},
      {{"00001"}, "00002"},
      {{"00001", "00007"}, "00008"},
      {{"00007", "00001"}, "00008"},     // sorted as text first
      {{"abc"}, "00001"},                // a name that is no number counts as 0
      {{"00001", "abc"}, "00002"},       // ... but never replaces the registration 00001
      {{"00001", "00002", "zz"}, "00003"},
      {{"1", "00002"}, "00003"},         // "1" is the number 1 too
      {{"99999"}, "100000"},
  };
  for (const Case& c : cases) EXPECT_EQ(NextServerKeyName(c.existing), c.expected) << c.existing.join(",").toStdString();
}

TEST_F(ServerRegistryTest, FirstRegistrationIsNumberOneWithEveryValue) {
  TTreeModel model;
  TServerValues v = Values("Prod");
  v.Compress = true;
  QString path;
  ASSERT_EQ(AddServerRegistration(model, v, &path), TAddServerResult::Added);
  // The path returned is the full store path of the new key, ending in the five-digit number.
  EXPECT_EQ(path, "\\Software\\Norrwick\\Ostrel\\Servers\\00001");
  EXPECT_EQ(ServerKeys(), QStringList{"00001"});
  EXPECT_EQ(StoredString("00001", "HostName"), "Prod");
  EXPECT_EQ(StoredString("00001", "HostIP"), "10.0.0.1");
  EXPECT_EQ(StoredString("00001", "HostPort"), "3307");
  // The user name is stored scrambled even when the password is not remembered.
  EXPECT_EQ(StoredString("00001", "HostUser"), ScrambleText("admin"));
  // Not remembered: the password is not kept anywhere.
  EXPECT_EQ(StoredString("00001", "HostPass"), "");
  TRegistry reg;
  ASSERT_TRUE(reg.OpenKey(ServerKeyPath("00001"), false));
  // RememberPass is written out as false, unlike older entries, which do not have the value at
  // all.
  EXPECT_TRUE(reg.ValueExists("RememberPass"));
  EXPECT_FALSE(reg.ReadBool("RememberPass"));
  EXPECT_TRUE(reg.ReadBool("Compress"));
  EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(ServerRegistryTest, AFullDiskKeepsTheStoreFileAndTellsTheUserOnce) {
  TTreeModel model;
  ASSERT_EQ(AddServerRegistration(model, Values("A")), TAddServerResult::Added);
  QFile file(settings.storeFile());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  SetAtomicWriteFailureForTests("No space left on device");
  // The add still reports Added although writing the file failed; the failure reaches the user as
  // a single message instead.
  ASSERT_EQ(AddServerRegistration(model, Values("B")), TAddServerResult::Added);
  SetAtomicWriteFailureForTests({});
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().startsWith("Can't write the file \"" + settings.storeFile() +
                                                "\": No space left on device"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The store file keeps the bytes it had after the first add.
  EXPECT_EQ(file.readAll(), before);
}

TEST_F(ServerRegistryTest, NextNumberFollowsTheHighest) {
  WriteRaw("00001", {{"HostName", "A"}});
  WriteRaw("00007", {{"HostName", "B"}});
  TTreeModel model;
  QString path;
  ASSERT_EQ(AddServerRegistration(model, Values("C"), &path), TAddServerResult::Added);
  EXPECT_TRUE(path.endsWith("\\00008"));
}

// "manual" counts as 0, so the next name is 00002 and no existing key is written over.
TEST_F(ServerRegistryTest, NonNumericSubkeyNeverCausesAnOverwrite) {
  WriteRaw("00001", {{"HostName", "First"}});
  WriteRaw("manual", {{"HostName", "Hand-made"}});
  TTreeModel model;
  ASSERT_EQ(AddServerRegistration(model, Values("Second"), nullptr), TAddServerResult::Added);
  EXPECT_EQ(StoredString("00001", "HostName"), "First");
  EXPECT_EQ(StoredString("manual", "HostName"), "Hand-made");
  EXPECT_EQ(ServerKeys().size(), 3);
  EXPECT_EQ(StoredString("00002", "HostName"), "Second");
}

TEST_F(ServerRegistryTest, IncompleteSpecificationIsRefused) {
  TTreeModel model;
  for (int missing = 0; missing < 3; ++missing) {
    TServerValues v = Values("S");
    (missing == 0 ? v.HostName : missing == 1 ? v.HostIP : v.HostUser).clear();
    prompter.clear();
    EXPECT_EQ(AddServerRegistration(model, v), TAddServerResult::Incomplete);
    EXPECT_EQ(prompter.messages(), QStringList{"Incomplete server specification! Server nor added!!"});
  }
  // None of the refused adds wrote a key.
  EXPECT_TRUE(ServerKeys().isEmpty());
  // Port and password may be empty.
  TServerValues v = Values("S", "u", "");
  v.HostPort.clear();
  EXPECT_EQ(AddServerRegistration(model, v), TAddServerResult::Added);
}

TEST_F(ServerRegistryTest, DuplicateNameIsRefused) {
  TTreeModel model;
  ASSERT_EQ(AddServerRegistration(model, Values("Prod")), TAddServerResult::Added);
  // The model is loaded so that "Prod" exists as a node when the second add runs.
  ASSERT_TRUE(LoadServerItems(model));
  prompter.clear();
  EXPECT_EQ(AddServerRegistration(model, Values("Prod")), TAddServerResult::Duplicate);
  EXPECT_EQ(prompter.messages(),
            QStringList{"Server name is not unique [Prod]! This may cause serious troubles(tm)! You are NOT allowed to do this!!"});
  EXPECT_EQ(ServerKeys().size(), 1);
  // The comparison is exact.
  EXPECT_EQ(AddServerRegistration(model, Values("prod")), TAddServerResult::Added);
}

TEST_F(ServerRegistryTest, LoadingListsEveryRegistration) {
  TTreeModel model;
  TServerValues v = Values("Prod", "root", "odd");
  v.HostPort.clear();
  v.Compress = true;
  ASSERT_EQ(AddServerRegistration(model, v), TAddServerResult::Added);
  WriteRaw("00002", {{"HostName", "Old"}, {"HostIP", "h"}, {"HostUser", "plainuser"}, {"HostPass", "plainpass"}});
  // Reading the file again makes the load see what was saved, not a copy held in memory.
  reloadStore();
  ASSERT_TRUE(LoadServerItems(model));
  ASSERT_EQ(Captions(model), (QStringList{"Prod", "Old"}));
  TServerNode* prod = ServerAt(model, 0);
  EXPECT_EQ(prod->HostName, "Prod");
  EXPECT_EQ(prod->HostUser, "root");
  EXPECT_EQ(prod->HostPort, "3306");  // stored empty
  EXPECT_TRUE(prod->Compresion);
  EXPECT_FALSE(prod->RememberPass);
  // A freshly loaded node is not connected, so InitDone starts false.
  EXPECT_FALSE(prod->InitDone);
  // HostRegNumber holds the full key path, not just the number.
  EXPECT_EQ(prod->HostRegNumber, "\\Software\\Norrwick\\Ostrel\\Servers\\00001");
  EXPECT_EQ(model.root()->child(0)->imageIndex(), ImgServer);
  // The older form: plain texts, not remembered.
  TServerNode* old = ServerAt(model, 1);
  EXPECT_EQ(old->HostUser, "plainuser");
  EXPECT_EQ(old->HostPass, "plainpass");
  EXPECT_FALSE(old->RememberPass);
  EXPECT_FALSE(old->Compresion);
  // A new registration encrypts when it can; one written before there was a TLS mode keeps
  // connecting as it always did: over TCP/IP, unencrypted.
  EXPECT_EQ(prod->Link.tls, TTlsMode::Preferred);
  EXPECT_EQ(old->Link, TLinkSettings{});
  // An empty port is used as 3306.
  EXPECT_EQ(PortFromText(prod->HostPort), 3306);
  // ServerValuesOf gives the port as it is used, so editing this server would show 3306 in place
  // of the empty stored port.
  EXPECT_EQ(ServerValuesOf(*prod).HostPort, "3306");
}

TEST_F(ServerRegistryTest, LinkSettingsAreStoredBesideTheOtherValues) {
  TTreeModel model;
  TServerValues v = Values("Cloud");
  v.Link = {TTlsMode::VerifyIdentity, "/etc/ca.pem", "/home/u/client.pem", "/home/u/client.key", true,
            "/tmp/my.sock"};
  QString path;
  ASSERT_EQ(AddServerRegistration(model, v, &path), TAddServerResult::Added);
  // Enumerated settings are stored as words, so the store file can be read and edited by hand.
  EXPECT_EQ(StoredString("00001", "TlsMode"), "VerifyIdentity");
  EXPECT_EQ(StoredString("00001", "ConnectionType"), "Socket");
  reloadStore();
  TServerValues back;
  ASSERT_TRUE(ReadServerRegistration("00001", &back));
  EXPECT_EQ(back.Link, v.Link);
  // Resetting the link to its defaults stores TlsMode "Off" and reads back as a default
  // TLinkSettings.
  v.Link = TLinkSettings{};
  ASSERT_TRUE(WriteServerRegistration(path, v));
  ASSERT_TRUE(ReadServerRegistration("00001", &back));
  EXPECT_EQ(back.Link, TLinkSettings{});
  EXPECT_EQ(StoredString("00001", "TlsMode"), "Off");
}

TEST_F(ServerRegistryTest, LoadingReplacesTheWholeTree) {
  TTreeModel model;
  ASSERT_EQ(AddServerRegistration(model, Values("A")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(model));
  // A database node is added by hand; the second load removes it along with everything else under
  // the root.
  model.addChild(model.root()->child(0), "db", std::make_unique<TDatabaseNode>(), ImgDatabase);
  ASSERT_TRUE(LoadServerItems(model));
  ASSERT_EQ(Captions(model), QStringList{"A"});
  EXPECT_EQ(model.root()->child(0)->childCount(), 0);
}

// Three servers share one name: all three are listed, and each repeat after the first gives the
// milder message, so there are two messages.
TEST_F(ServerRegistryTest, DuplicateNamesWhileLoadingAreListedWithAMilderMessage) {
  WriteRaw("00001", {{"HostName", "Twin"}});
  WriteRaw("00002", {{"HostName", "Twin"}});
  WriteRaw("00003", {{"HostName", "Twin"}});
  TTreeModel model;
  ASSERT_TRUE(LoadServerItems(model));
  EXPECT_EQ(Captions(model), (QStringList{"Twin", "Twin", "Twin"}));
  const QString mild = "Server name is not unique [Twin]! This may cause serious troubles(tm)!!";
  EXPECT_EQ(prompter.messages(), (QStringList{mild, mild}));
}

TEST_F(ServerRegistryTest, RootNodeCheck) {
  TTreeModel model;
  // With the root renamed, the load refuses to fill the tree and reports it.
  model.setText(model.root(), "Elsewhere");
  EXPECT_FALSE(LoadServerItems(model));
  EXPECT_EQ(prompter.messages(), QStringList{"Can't locate root node!"});
}

TEST_F(ServerRegistryTest, RememberedPasswordWithoutKeyringIsScrambledAndTheUserToldOnce) {
  TTreeModel model;
  // An odd-length password checks that the padding added by the scramble is removed again on load.
  TServerValues v = Values("A", "user", "abcde");  // odd length
  v.RememberPass = true;
  ASSERT_EQ(AddServerRegistration(model, v), TAddServerResult::Added);
  EXPECT_EQ(StoredString("00001", "HostPass"), ScrambleText("abcde"));
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.messages()[0].contains("only obfuscated, not encrypted"));

  TServerValues w = Values("B", "user", "trailing ");
  w.RememberPass = true;
  ASSERT_EQ(AddServerRegistration(model, w), TAddServerResult::Added);
  EXPECT_EQ(prompter.messages().size(), 1);  // told once per run

  reloadStore();
  ASSERT_TRUE(LoadServerItems(model));
  EXPECT_EQ(ServerAt(model, 0)->HostPass, "abcde");
  EXPECT_TRUE(ServerAt(model, 0)->RememberPass);
  EXPECT_EQ(ServerAt(model, 1)->HostPass, "trailing");  // the trailing blank is lost
}

// A tool with nobody to ask (the demo registration) never keeps an obfuscated password: the
// registration is written without it and the first connect asks.
TEST_F(ServerRegistryTest, WithoutKeyringOrConsentThePasswordIsNotKept) {
  // With the fallback forbidden and the keyring off, a remembered password has nowhere to go; the
  // fallback is allowed again right after the add so that the rest of the test runs as usual.
  TPasswordStore::setFallbackAllowed(false);
  TTreeModel model;
  TServerValues v = Values("A", "user", "secret");
  v.RememberPass = true;
  ASSERT_EQ(AddServerRegistration(model, v), TAddServerResult::Added);
  TPasswordStore::setFallbackAllowed(true);
  // Nothing is stored for the password and no notice is shown; on load the server is treated as
  // not remembered.
  EXPECT_EQ(StoredString("00001", "HostPass"), "");
  EXPECT_TRUE(prompter.messages().isEmpty());
  reloadStore();
  ASSERT_TRUE(LoadServerItems(model));
  EXPECT_FALSE(ServerAt(model, 0)->RememberPass);
  EXPECT_EQ(ServerAt(model, 0)->HostPass, "");
}

// Connections made for an address (the designer's tables) take the settings of its
// registration, preferring the same user; an unregistered address gets TLS Preferred.
TEST_F(ServerRegistryTest, LinkOfARegisteredAddress) {
  TTreeModel model;
  TServerValues a = Values("A", "admin", "");
  a.HostIP = "db.example.org";
  a.HostPort = "3307";
  a.Link.tls = TTlsMode::VerifyIdentity;
  a.Link.caFile = "/etc/ca.pem";
  TServerValues b = a;
  b.HostName = "B";
  b.HostUser = "reader";
  b.Link.tls = TTlsMode::Required;
  ASSERT_EQ(AddServerRegistration(model, a), TAddServerResult::Added);
  ASSERT_EQ(AddServerRegistration(model, b), TAddServerResult::Added);
  // "reader" matches B exactly, so B's Required mode is used.
  EXPECT_EQ(RegisteredLinkFor("db.example.org", 3307, "reader").tls, TTlsMode::Required);
  // The host name is compared without regard to case; "admin" picks A and all of A's link
  // settings.
  EXPECT_EQ(RegisteredLinkFor("DB.example.org", 3307, "admin"), a.Link);
  // A user with no registration of its own still gets A's settings for the same address and port.
  EXPECT_EQ(RegisteredLinkFor("db.example.org", 3307, "other").tls, TTlsMode::VerifyIdentity);
  // The same host on another port matches no registration and falls back to Preferred.
  EXPECT_EQ(RegisteredLinkFor("db.example.org", 3306, "admin").tls, TTlsMode::Preferred);
}

TEST_F(ServerRegistryTest, CredentialsFromThePasswordPrompt) {
  TTreeModel model;
  ASSERT_EQ(AddServerRegistration(model, Values("A", "u", "")), TAddServerResult::Added);
  // The prompt's answer replaces both the user and the password and turns remembering on.
  ASSERT_TRUE(WriteServerCredentials(ServerKeyPath("00001"), "other", "typed", true));
  ASSERT_TRUE(LoadServerItems(model));
  EXPECT_EQ(ServerAt(model, 0)->HostUser, "other");
  EXPECT_EQ(ServerAt(model, 0)->HostPass, "typed");
  EXPECT_TRUE(ServerAt(model, 0)->RememberPass);
}

TEST_F(ServerRegistryTest, RemoveServerAsksOnlyWithConfirmationsOn) {
  TTreeModel model;
  ASSERT_EQ(AddServerRegistration(model, Values("A")), TAddServerResult::Added);
  ASSERT_EQ(AddServerRegistration(model, Values("B")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(model));

  // Idiotic = 1 turns the confirmation questions on; answering No leaves both the tree and the
  // store as they were.
  Settings().Idiotic = 1;
  prompter.answer(TAnswer::No);
  EXPECT_FALSE(RemoveServer(model, model.root()->child(0)));
  EXPECT_EQ(prompter.questions(),
            QStringList{"You are going to remove the server [A]! This action will REALLY remove the server "
                        "from the tree!!\r\n\r\nAre you sure?"});
  EXPECT_EQ(Captions(model), (QStringList{"A", "B"}));
  EXPECT_EQ(ServerKeys().size(), 2);

  Settings().Idiotic = 0;
  prompter.clear();
  EXPECT_TRUE(RemoveServer(model, model.root()->child(0)));
  EXPECT_TRUE(prompter.questions().isEmpty());
  EXPECT_EQ(Captions(model), QStringList{"B"});
  // The remaining key keeps its number 00002; removing a server never renumbers the others.
  EXPECT_EQ(ServerKeys(), QStringList{"00002"});
}

TEST_F(ServerRegistryTest, TwoRunningCopiesNeverRemoveEachOthersRegistrations) {
  // Two copies of the program over one store, each with its own list of servers.
  TMainState a, b;
  TTreeModel& copyA = a.tree();
  TTreeModel& copyB = b.tree();
  ASSERT_EQ(AddServerRegistration(copyA, Values("Old")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(copyA));
  ASSERT_TRUE(LoadServerItems(copyB));

  // A removes the server and adds a new one, which takes the freed number.
  ASSERT_TRUE(RemoveServer(copyA, copyA.root()->child(0)));
  // With 00001 removed and no other key, the numbering starts again at 00001, so the new server
  // gets the old server's key.
  ASSERT_EQ(AddServerRegistration(copyA, Values("New")), TAddServerResult::Added);
  ASSERT_EQ(ServerKeys(), QStringList{"00001"});

  // B, still showing the old server under that number, removes it: A's new server stays,
  // and B is told and shows the list as it is now.
  EXPECT_FALSE(RemoveServer(copyB, copyB.root()->child(0)));
  EXPECT_EQ(StoredString("00001", "HostName"), "New");
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_EQ(prompter.lastMessage(), "The server [Old] was changed or removed by another running copy of the "
                                    "program. Nothing was changed here; the server list is loaded again.");
  EXPECT_EQ(Captions(copyB), QStringList{"New"});

  // The same for Properties on a registration the other copy changed in place.
  ASSERT_TRUE(LoadServerItems(copyA));
  TServerValues theirs = Values("New");
  theirs.HostIP = "10.0.0.9";
  // An empty reconnect callback is passed; only the effect on the store matters here.
  ASSERT_EQ(EditServerProperties(a, copyA.root()->child(0), theirs, {}), TEditServerResult::Saved);
  TServerValues mine = Values("New");
  mine.HostPort = "3999";
  // B's edit starts from values A has since changed, so nothing is written: the store keeps A's
  // address and the original port 3307, and B's node is reloaded.
  EXPECT_EQ(EditServerProperties(b, copyB.root()->child(0), mine, {}), TEditServerResult::ChangedElsewhere);
  EXPECT_EQ(StoredString("00001", "HostIP"), "10.0.0.9");
  EXPECT_EQ(StoredString("00001", "HostPort"), "3307");
  EXPECT_EQ(ServerAt(copyB, 0)->HostIP, "10.0.0.9");

  // A copy's own changes never count as another copy's.
  mine.HostIP = "10.0.0.9";
  // After the reload B's view matches the store, so its own edit saves and its removal succeeds.
  EXPECT_EQ(EditServerProperties(b, copyB.root()->child(0), mine, {}), TEditServerResult::Saved);
  EXPECT_TRUE(RemoveServer(copyB, copyB.root()->child(0)));
  EXPECT_TRUE(ServerKeys().isEmpty());
}

namespace {

// Stands in for the window host: open lists the window captions, and closeWindow records each
// caption it closes and takes it off the list.
class FakeHost : public TWindowHost {
public:
  QStringList open;
  QStringList closed;
  bool hasWindow(const QString& c) const override { return open.contains(c); }
  bool ActivateWindow(const QString& c) override { return open.contains(c); }
  void closeWindow(const QString& c) override {
    closed << c;
    open.removeOne(c);
  }
  QStringList windowCaptions() const override { return open; }
};

struct EditSetup {
  TMainState state;
  FakeHost host;
  TTreeItem* server = nullptr;
  int reconnects = 0;

  // The host is set so that EditServerProperties can find and close the server's windows.
  EditSetup() { state.setHost(&host); }
  TEditServerResult edit(const TServerValues& v) {
    // The reconnect callback only counts how many times it is called.
    return EditServerProperties(state, server, v, [this](TTreeItem*) { ++reconnects; });
  }
};

}  // namespace

TEST_F(ServerRegistryTest, PropertiesUnchangedDoesNothing) {
  EditSetup s;
  ASSERT_EQ(AddServerRegistration(s.state.tree(), Values("A")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(s.state.tree()));
  s.server = s.state.tree().root()->child(0);
  Settings().Idiotic = 1;
  // Values equal to the node's current ones give Unchanged and no question, even with
  // confirmations on.
  EXPECT_EQ(s.edit(ServerValuesOf(*s.server->as<TServerNode>())), TEditServerResult::Unchanged);
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(ServerRegistryTest, PropertiesRefusedWritesNothing) {
  EditSetup s;
  ASSERT_EQ(AddServerRegistration(s.state.tree(), Values("A")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(s.state.tree()));
  s.server = s.state.tree().root()->child(0);
  Settings().Idiotic = 1;
  // Answering No gives Refused, and neither the store nor the node takes the new name.
  prompter.answer(TAnswer::No);
  TServerValues v = Values("Renamed");
  EXPECT_EQ(s.edit(v), TEditServerResult::Refused);
  EXPECT_EQ(prompter.questions(),
            QStringList{"You have changed the server properties! This will close all open databases, tables "
                        "and SQL objects on that server!!\r\n\r\nAre you sure?"});
  EXPECT_EQ(StoredString("00001", "HostName"), "A");
  EXPECT_EQ(s.server->as<TServerNode>()->HostName, "A");
}

TEST_F(ServerRegistryTest, PropertiesSavedKeepsTheCaptionAndReconnects) {
  // This test needs a live database server to reconnect to and to check TLS against.
  const TestServer& db = TestServer::get();
  EditSetup s;
  ASSERT_EQ(AddServerRegistration(s.state.tree(), Values("A")), TAddServerResult::Added);
  ASSERT_EQ(AddServerRegistration(s.state.tree(), Values("AB")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(s.state.tree()));
  s.server = s.state.tree().root()->child(0);
  s.state.tree().addChild(s.server, "shop", std::make_unique<TDatabaseNode>(), ImgDatabase);
  // Only windows whose caption starts with "A." belong to the edited server; "AB.shop.items"
  // starts with "A" too but must stay open.
  s.host.open = QStringList{"A.shop.orders", "AB.shop.items", "A.shop.report"};

  TServerValues v;
  v.HostName = "Renamed";
  v.HostIP = db.host;
  v.HostPort = QString::number(db.port);
  v.HostUser = db.user;
  v.HostPass = db.password;
  v.RememberPass = true;
  // VerifyCa with the test server's CA file makes the reconnect check the server's certificate.
  v.Link.tls = TTlsMode::VerifyCa;
  v.Link.caFile = db.tlsDir + "/ca.pem";
  EXPECT_EQ(s.edit(v), TEditServerResult::Saved);
  EXPECT_TRUE(prompter.questions().isEmpty());  // confirmations off

  TServerNode* node = s.server->as<TServerNode>();
  EXPECT_EQ(s.server->text(), "A");             // the caption stays until the next reload
  EXPECT_EQ(node->HostName, "Renamed");
  EXPECT_EQ(node->HostIP, db.host);
  EXPECT_FALSE(node->InitDone);
  // The server's database nodes are removed, to be filled again on the next connect.
  EXPECT_EQ(s.server->childCount(), 0);
  EXPECT_EQ(s.host.closed, (QStringList{"A.shop.orders", "A.shop.report"}));
  EXPECT_EQ(s.host.open, QStringList{"AB.shop.items"});
  // The shared temporary connection is connected with the new link, and a cipher name shows that
  // TLS is really in use.
  EXPECT_TRUE(s.state.tmpConn().connected());
  EXPECT_EQ(s.state.tmpConn().link(), v.Link);
  EXPECT_FALSE(s.state.tmpConn().tlsCipher().isEmpty());
  EXPECT_EQ(s.reconnects, 1);
  EXPECT_EQ(StoredString("00001", "HostName"), "Renamed");
  EXPECT_EQ(StoredString("00001", "HostUser"), ScrambleText(db.user));
  s.state.tmpConn().setConnected(false);
}

TEST_F(ServerRegistryTest, PropertiesWithAnUnreachableServerShowsNothing) {
  EditSetup s;
  ASSERT_EQ(AddServerRegistration(s.state.tree(), Values("A")), TAddServerResult::Added);
  ASSERT_TRUE(LoadServerItems(s.state.tree()));
  s.server = s.state.tree().root()->child(0);
  s.state.tree().addChild(s.server, "shop", std::make_unique<TDatabaseNode>(), ImgDatabase);
  TServerValues v = Values("A");
  v.HostIP = "127.0.0.1";
  // The save still succeeds when nothing answers: the reconnect callback is not called, no message
  // is shown, and the children are removed all the same.
  v.HostPort = "1";  // nothing listens there
  EXPECT_EQ(s.edit(v), TEditServerResult::Saved);
  EXPECT_EQ(s.reconnects, 0);
  EXPECT_TRUE(prompter.messages().isEmpty());
  EXPECT_EQ(s.server->childCount(), 0);
}
