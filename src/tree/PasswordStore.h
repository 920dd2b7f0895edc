#pragma once
// Remembered server passwords in the system keyring (the Secret Service on Linux, through
// QtKeychain). Every call waits for the keyring's answer in a local event loop, so callers
// use it like a plain function; the user's input waits meanwhile (no command can run and pull
// the caller's objects away). Where no keyring can be reached (also where the user has no
// D-Bus session to reach it over) the calls report Unavailable and the caller falls back to the
// scrambled value in the settings store.
#include <QString>

enum class TKeyringStatus { Ok, NotFound, Unavailable };

class TPasswordStore {
public:
  // The entries live under this service name ("Trellisa"); tests use a name of their own.
  static void setServiceName(const QString& name);
  static QString serviceName();

  // Tests switch the keyring off to see the fallback; it is on by default.
  static void setKeyringEnabled(bool enabled);
  static bool keyringEnabled();

  // key: the registration's key path.
  static TKeyringStatus write(const QString& key, const QString& password);
  static TKeyringStatus read(const QString& key, QString* password);
  static TKeyringStatus remove(const QString& key);

  // The user is told once per run that a password could only be obfuscated; this tells
  // whether that has happened (tests reset it).
  static bool fallbackNoticeShown();
  static void resetFallbackNotice();
  // Shows the notice unless it was shown already in this run.
  static void noteFallback();

  // Whether a password may be kept obfuscated in the settings where no keyring answers
  // (default: yes; a tool with nobody to ask switches it off and never keeps one then).
  static void setFallbackAllowed(bool allowed);
  static bool fallbackAllowed();
  // Asked where the user ticked "Remember password": true when the password may be kept.
  // With a keyring in reach it may; without one the user is asked, once per run, whether it
  // may be kept only obfuscated in a file of their own (false where that is not allowed).
  static bool mayRemember();
};
