// Encrypted connections, their verification, the Unix socket, and the login methods a
// connection accepts, against the test server (which offers TLS with a throwaway CA).
#include "DbTestUtil.h"
#include "db/ConnectionCopy.h"
#include "db/MyQuery.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

// Path of a file in the test server's TLS folder, such as ca.pem or client.key.
QString tlsFile(const char* name) { return TestServer::get().tlsDir + u'/' + QLatin1String(name); }

// Accounts of these tests, made once: one that may log in only over TLS, one only with a
// client certificate of the test CA.
void ensureAccounts() {
  // The static flag makes the CREATE OR REPLACE statements run at most once per test process,
  // however many tests call ensureAccounts; it is set only after exec returns.
  static bool done = false;
  if (done) return;
  TestServer::get().exec(QStringList{
      "CREATE OR REPLACE USER 'tls_only'@'127.0.0.1' IDENTIFIED BY 'tls-pw' REQUIRE SSL",
      "CREATE OR REPLACE USER 'tls_only'@'localhost' IDENTIFIED BY 'tls-pw' REQUIRE SSL",
      "CREATE OR REPLACE USER 'x509_only'@'127.0.0.1' IDENTIFIED BY 'x509-pw' REQUIRE X509",
      "GRANT SELECT ON mysql.* TO 'tls_only'@'127.0.0.1'"});
  done = true;
}

// An empty ca means no CA file is set on the link.
TLinkSettings linkOf(TTlsMode mode, const QString& ca = {}) {
  TLinkSettings link;
  link.tls = mode;
  link.caFile = ca;
  return link;
}

// An error of the connect, or a failure of the test when it connects.
QString connectError(TMyConnection& c) {
  // Returns the message of the EMyError that setConnected(true) throws; if the connect succeeds
  // instead, the test records a failure and an empty string comes back.
  try {
    c.setConnected(true);
  } catch (const EMyError& e) {
    return e.message();
  }
  ADD_FAILURE() << "connected although it should not";
  return {};
}

void pointAt(TMyConnection& c, const QString& host, const QString& user, const QString& password,
             const TLinkSettings& link) {
  // pointAtTestServer fills in the remaining settings first, and the calls after it override the
  // host, the account and the link.
  pointAtTestServer(c);
  c.setServer(host);
  c.setUsername(user);
  c.setPassword(password);
  c.setLink(link);
}

}  // namespace

TEST(SecureLink, PreferredEncryptsAndOffDoesNot) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setConnected(true);
  // A default link does not encrypt: there is no cipher and the transport reads "Not encrypted".
  EXPECT_EQ(c.tlsCipher(), "");
  EXPECT_EQ(c.transportText(), "Not encrypted");
  // The link is changed while disconnected, and the new mode takes effect at the next connect.
  c.setConnected(false);
  c.setLink(linkOf(TTlsMode::Preferred));
  c.setConnected(true);
  EXPECT_FALSE(c.tlsCipher().isEmpty());
  TMyQuery q(&c);
  q.Open("show session status like 'Ssl_cipher'");
  // The cipher the connection reports matches the server's Ssl_cipher for the same session.
  EXPECT_EQ(q.cellText(0, 1), c.tlsCipher());
  EXPECT_TRUE(c.transportText().startsWith("Encrypted (TLSv1.")) << c.transportText().toStdString();
}

TEST(SecureLink, AccountRequiringTlsIsToldInsteadOfAccessDenied) {
  ensureAccounts();
  TMyConnection c;
  pointAt(c, "127.0.0.1", "tls_only", "tls-pw", linkOf(TTlsMode::Off));
  // With TLS off, the refusal of a REQUIRE SSL account is reported as kEncryptionRequired rather
  // than the server's access-denied text.
  EXPECT_EQ(connectError(c), TMyConnection::kEncryptionRequired);
  // A wrong password stays the server's own answer.
  c.setPassword("wrong");
  EXPECT_TRUE(connectError(c).startsWith("Access denied"));
  c.setPassword("tls-pw");
  // The same account and password connect once the link is Required.
  c.setLink(linkOf(TTlsMode::Required));
  c.setConnected(true);
  EXPECT_FALSE(c.tlsCipher().isEmpty());
}

TEST(SecureLink, VerificationOfTheServerCertificate) {
  struct Case {
    TTlsMode mode;
    const char* host;
    const char* ca;  // "" : none
    bool accepted;
  };
  const Case cases[] = {
      {TTlsMode::VerifyCa, "127.0.0.1", "ca.pem", true},
      {TTlsMode::VerifyCa, "127.0.0.1", "other-ca.pem", false},
      {TTlsMode::VerifyIdentity, "localhost", "ca.pem", true},
      {TTlsMode::VerifyIdentity, "127.0.0.1", "ca.pem", false},  // the certificate names "localhost" only
      {TTlsMode::VerifyIdentity, "localhost", "other-ca.pem", false},
      {TTlsMode::VerifyIdentity, "localhost", "", false},  // the system's CAs do not know the test CA
      {TTlsMode::Required, "127.0.0.1", "other-ca.pem", true},  // no check in Required
  };
  const TestServer& s = TestServer::get();
  for (const Case& k : cases) {
    // SCOPED_TRACE adds the host, the CA and the mode to any failure inside this loop iteration.
    SCOPED_TRACE(std::string(k.host) + " " + k.ca + " " + TlsModeName(k.mode).toStdString());
    TMyConnection c;
    // *k.ca tests the first character, so an empty CA name gives an empty QString instead of a
    // path.
    pointAt(c, k.host, s.user, s.password, linkOf(k.mode, *k.ca ? tlsFile(k.ca) : QString()));
    if (k.accepted) {
      EXPECT_NO_THROW(c.setConnected(true));
      EXPECT_FALSE(c.tlsCipher().isEmpty());
    } else {
      const QString message = connectError(c);
      // The refusal names the host exactly as it was passed to setServer.
      EXPECT_TRUE(message.startsWith(QStringLiteral("The certificate of the server '%1' could not be verified").arg(k.host)))
          << message.toStdString();
    }
  }
}

TEST(SecureLink, ClientCertificateForX509Account) {
  ensureAccounts();
  TMyConnection c;
  pointAt(c, "127.0.0.1", "x509_only", "x509-pw", linkOf(TTlsMode::Required));
  // TLS without a client certificate does not satisfy a REQUIRE X509 account, and the server
  // answers with access denied.
  EXPECT_TRUE(connectError(c).startsWith("Access denied"));
  // A client certificate and key issued by the test CA let the same account log in.
  TLinkSettings link = linkOf(TTlsMode::VerifyCa, tlsFile("ca.pem"));
  link.certFile = tlsFile("client.pem");
  link.keyFile = tlsFile("client.key");
  c.setLink(link);
  EXPECT_NO_THROW(c.setConnected(true));
}

TEST(SecureLink, UnreadableFileIsNamed) {
  TMyConnection c;
  pointAtTestServer(c);
  c.setLink(linkOf(TTlsMode::VerifyIdentity, "/nonexistent/ca.pem"));
  // The message names the CA file and gives the system's reason for the failed read.
  EXPECT_EQ(connectError(c), "The CA file '/nonexistent/ca.pem' cannot be read: No such file or directory");
  TLinkSettings link = linkOf(TTlsMode::Preferred);
  link.certFile = tlsFile("client.pem");
  // keyFile is set to a folder, which is reported as "it is a folder" rather than a system reason.
  link.keyFile = TestServer::get().tlsDir;
  c.setLink(link);
  EXPECT_EQ(connectError(c), QStringLiteral("The client key '%1' cannot be read: it is a folder").arg(link.keyFile));
}

TEST(SecureLink, SocketLoginByOperatingSystemUser) {
  // The test is skipped unless it runs as root, the only account it can log in with over the
  // socket.
  if (::geteuid() != 0) GTEST_SKIP() << "the test server's socket account is root";
  TMyConnection c;
  TLinkSettings link;
  link.socket = true;
  link.socketPath = TestServer::get().socket;
  // The host is a name under the reserved .example domain; the login still succeeds and reports
  // root@localhost, so it went through the socket path.
  pointAt(c, "ignored.example", "root", "", link);
  c.setConnected(true);
  TMyQuery q(&c);
  q.Open("select current_user()");
  EXPECT_EQ(q.cellText(0, 0), "root@localhost");
  EXPECT_EQ(c.transportText(), "Unix socket");
}

// A socket that is not there, or a file that is no socket, reads with the system's reason in
// place of the library's bare number.
TEST(SecureLink, MissingSocketGivesTheSystemReason) {
  // A path that does not exist gives the missing-file reason; an ordinary file such as ca.pem
  // gives a refused connection. Both messages must also contain the path.
  const struct {
    QString path;
    const char* reason;
  } cases[] = {
      {QStringLiteral("/nonexistent/mysqld.sock"), "(No such file or directory)"},
      {TestServer::get().tlsDir + QStringLiteral("/ca.pem"), "(Connection refused)"},
  };
  for (const auto& k : cases) {
    TMyConnection c;
    TLinkSettings link;
    link.socket = true;
    link.socketPath = k.path;
    pointAt(c, "ignored.example", "root", "", link);
    const QString message = connectError(c);
    EXPECT_TRUE(message.contains(k.path) && message.endsWith(QLatin1String(k.reason))) << message.toStdString();
  }
}

TEST(SecureLink, CopiesAndTheKillConnectionKeepTheLink) {
  ensureAccounts();
  TMyConnection c;
  pointAt(c, "127.0.0.1", "tls_only", "tls-pw", linkOf(TTlsMode::Required));
  // The copy's link settings equal the original's, checked before either one connects.
  EXPECT_EQ(CopyConnection(c)->link(), c.link());
  c.setConnected(true);
  const quint64 id = c.connectionId();
  // setQueryTimeout is static, so it applies to every connection until it is set back to 0 below.
  TMyConnection::setQueryTimeout(1);
  // Stopped by KILL QUERY from a second connection, which must log in over TLS as well: the
  // statement fails and the connection stays the same.
  TMyQuery q(&c);
  try {
    q.Open("select sleep(20)");
    ADD_FAILURE() << "not stopped";
  } catch (const EMyError& e) {
    // kQueryTimedOut is a format string whose %1 is the timeout in seconds, here 1.
    EXPECT_EQ(e.message(), QString::fromLatin1(TMyConnection::kQueryTimedOut).arg(1));
  }
  // The reset runs even after a failed check above, because ADD_FAILURE and EXPECT do not leave
  // the test.
  TMyConnection::setQueryTimeout(0);
  EXPECT_TRUE(c.connected());
  // The unchanged id shows the connection was not reopened after its statement was stopped.
  EXPECT_EQ(c.connectionId(), id);
}

TEST(LoginMethods, AllowedByLink) {
  // methods builds a link with only the mode and the socket flag set, and joins the allowed
  // methods with commas so they can be compared as one string.
  const auto methods = [](TTlsMode mode, bool socket = false) {
    TLinkSettings link;
    link.tls = mode;
    link.socket = socket;
    return AllowedLoginMethods(link).join(u',').toStdString();
  };
  // These two methods are allowed on every link tried here.
  const std::string safe = "mysql_native_password,client_ed25519";
  EXPECT_EQ(methods(TTlsMode::Off), safe);
  EXPECT_EQ(methods(TTlsMode::Preferred), safe);
  // Required adds caching_sha2_password; VerifyIdentity with the socket flag gives the same list.
  EXPECT_EQ(methods(TTlsMode::Required), safe + ",caching_sha2_password");
  EXPECT_EQ(methods(TTlsMode::VerifyIdentity, true), safe + ",caching_sha2_password");
  // Of the links tried, only VerifyCa also allows sha256_password, mysql_clear_password and
  // dialog.
  EXPECT_EQ(methods(TTlsMode::VerifyCa),
            safe + ",caching_sha2_password,sha256_password,mysql_clear_password,dialog");
}

namespace {

// A server on 127.0.0.1 that greets with the given login method, or switches to it after the
// client's first answer, and records every byte the client sends.
class FakeServer {
public:
  // Binding port 0 on the loopback address lets the system choose a free port, which getsockname
  // reads back into port; one client is accepted on a background thread.
  FakeServer(const char* greetMethod, const char* switchTo) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_, 1);
    socklen_t len = sizeof a;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    // The thread captures its own copies of the method names, so the constructor's arguments need
    // not outlive it; a null switchTo becomes empty, meaning no switch.
    thread_ = std::thread([this, greet = std::string(greetMethod), sw = std::string(switchTo ? switchTo : "")] {
      const int fd = ::accept(listen_, nullptr, nullptr);
      // If accept fails, the thread ends without sending anything.
      if (fd < 0) return;
      // The greeting goes out with sequence 0; the switch request is sent as 2 because the
      // client's answer to the greeting is 1.
      sendPacket(fd, 0, greeting(greet));
      readSome(fd);
      if (!sw.empty()) {
        // The switch request is 0xFE, the method name ending in a NUL, 20 filler bytes and a final
        // NUL.
        std::string request = "\xfe" + sw + std::string(1, '\0') + std::string(20, 'a') + std::string(1, '\0');
        sendPacket(fd, 2, request);
        readSome(fd);
      }
      ::close(fd);
    });
  }
  ~FakeServer() { finish(); }
  // Waits until the client has gone; every byte it sent.
  QByteArray finish() {
    // thread_ is joinable only until the first finish, so the destructor after an explicit finish
    // does nothing more and received stays as it was.
    if (thread_.joinable()) {
      ::shutdown(listen_, SHUT_RDWR);
      // The listening socket is shut down before the join, so the thread does not go on waiting in
      // accept for a client that never came.
      thread_.join();
      ::close(listen_);
    }
    return received;
  }
  int port = 0;

private:
  QByteArray received;

  // The capability word is written in two halves: its low two bytes come before the single byte
  // and the two status bytes, its high two bytes after them; the login method name ends the
  // packet.
  static std::string greeting(const std::string& method) {
    // Protocol 10 handshake without TLS among the capabilities.
    const quint32 caps = 0x1 | 0x8 | 0x200 | 0x2000 | 0x8000 | 0x20000 | 0x80000 | 0x200000;
    std::string g;
    g += '\x0a';
    g += std::string("5.5.5-10.11.0-MariaDB-fake") + '\0';
    g += std::string("\x01\x00\x00\x00", 4);
    g += "abcdefgh";
    g += '\0';
    g += static_cast<char>(caps & 0xff);
    g += static_cast<char>((caps >> 8) & 0xff);
    g += '\x21';
    g += std::string("\x02\x00", 2);
    g += static_cast<char>((caps >> 16) & 0xff);
    g += static_cast<char>((caps >> 24) & 0xff);
    g += '\x15';
    g += std::string(10, '\0');
    g += "ijklmnopqrst";
    g += '\0';
    g += method + '\0';
    return g;
  }
  static void sendPacket(int fd, int seq, const std::string& payload) {
    std::string p;
    // The header is the payload length in three little-endian bytes, then the sequence number.
    p += static_cast<char>(payload.size() & 0xff);
    p += static_cast<char>((payload.size() >> 8) & 0xff);
    p += static_cast<char>((payload.size() >> 16) & 0xff);
    p += static_cast<char>(seq);
    p += payload;
    (void)::send(fd, p.data(), p.size(), MSG_NOSIGNAL);
  }
  // Everything the client sends within a second or until it closes.
  void readSome(int fd) {
    // Reading stops when nothing arrives within 1000 ms, when the client closes or recv fails, or
    // when a read returns less than a full buffer, which is taken as the end of the client's
    // current message.
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 1000) > 0) {
      char buf[4096];
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) return;
      received.append(buf, n);
      if (n < static_cast<ssize_t>(sizeof buf)) return;
    }
  }
  int listen_ = -1;
  std::thread thread_;
};

}  // namespace

TEST(LoginMethods, ClearPasswordIsNeverSentWithoutVerifiedTls) {
  struct Case {
    const char* greet;
    const char* switchTo;
    TTlsMode mode;
  };
  // Clear-text methods are offered in the greeting or in a switch, with TLS off, preferred or
  // required but never verified; each connect must end with kLoginMethodRefused.
  const Case cases[] = {
      {"mysql_clear_password", nullptr, TTlsMode::Off},
      {"mysql_native_password", "mysql_clear_password", TTlsMode::Off},
      {"mysql_native_password", "dialog", TTlsMode::Preferred},
      {"mysql_native_password", "mysql_clear_password", TTlsMode::Required},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.greet) + " " + (k.switchTo ? k.switchTo : "") + " " + TlsModeName(k.mode).toStdString());
    FakeServer fake(k.greet, k.switchTo);
    TMyConnection c;
    c.setServer("127.0.0.1");
    c.setPort(fake.port);
    c.setUsername("someone");
    c.setPassword("Secret-Pass-123");
    c.setLink(linkOf(k.mode));
    EXPECT_EQ(connectError(c), TMyConnection::kLoginMethodRefused);
    const QByteArray received = fake.finish();
    if (k.switchTo) {
      // With a switch the client answers the greeting before it is asked to switch, so some bytes
      // must have been recorded.
      EXPECT_FALSE(received.isEmpty());  // the client did answer the greeting
    }
    // The password text never appears among the bytes the fake server recorded.
    EXPECT_FALSE(received.contains("Secret-Pass-123"));
  }
}
