#pragma once
// How a connection reaches its server: over TCP/IP or a Unix socket, and whether and how the
// TCP connection is encrypted (TLS).
//
//   Off             never encrypted (the program's behaviour before registrations had a mode)
//   Preferred       encrypted when the server offers it, plain otherwise
//   Required        encrypted, or no connection; the server's certificate is not checked
//   VerifyCa        encrypted, and the server's certificate must be issued by the CA file
//   VerifyIdentity  as VerifyCa (the system's trusted CAs when no CA file is given), and the
//                   certificate must name the host connected to
//
// A client certificate and key (for accounts created with REQUIRE X509) are presented in every
// mode but Off. Over a Unix socket the connection stays on this machine: the TLS mode is not
// used there.
//
// The login methods a connection accepts never reveal the password to someone who impersonates
// the server: mysql_native_password and client_ed25519 always; caching_sha2_password (whose
// full login sends the password) only over an enforced encrypted connection or the local
// socket; mysql_clear_password, dialog and sha256_password only over a verified one.
#include <QString>
#include <QStringList>

enum class TTlsMode { Off, Preferred, Required, VerifyCa, VerifyIdentity };

// The names stored in registrations ("Off", "Preferred", "Required", "VerifyCA",
// "VerifyIdentity") and their captions ("Off", "Preferred", "Required", "Verify CA",
// "Verify identity"). An unknown name reads as `fallback`.
QString TlsModeName(TTlsMode mode);
TTlsMode TlsModeFromName(const QString& name, TTlsMode fallback);
QString TlsModeCaption(TTlsMode mode);

// The usual socket of a packaged server.
inline const char* const kDefaultSocketPath = "/run/mysqld/mysqld.sock";

struct TLinkSettings {
  TTlsMode tls = TTlsMode::Off;
  QString caFile;    // PEM file of the CA that issued the server's certificate
  QString certFile;  // client certificate (PEM)
  QString keyFile;   // its private key (PEM)
  bool socket = false;  // Unix socket instead of TCP/IP
  QString socketPath;   // "" : kDefaultSocketPath

  bool operator==(const TLinkSettings&) const = default;

  // Whether the connection must be encrypted (Required and above over TCP/IP) and whether
  // the server's certificate is checked (VerifyCa and VerifyIdentity over TCP/IP).
  bool enforced() const { return !socket && tls >= TTlsMode::Required; }
  bool verified() const { return !socket && tls >= TTlsMode::VerifyCa; }
  QString effectiveSocketPath() const {
    return socketPath.isEmpty() ? QString::fromLatin1(kDefaultSocketPath) : socketPath;
  }
};

// The client library's names of the login methods allowed for the settings (see above).
QStringList AllowedLoginMethods(const TLinkSettings& link);

// Checks the files the settings use: "" when they can all be read, otherwise the message
// naming the first one that cannot ("The CA file '/x/ca.pem' cannot be read: No such file or
// directory"). VerifyCa without a CA file is refused as well.
QString LinkFilesProblem(const TLinkSettings& link);
