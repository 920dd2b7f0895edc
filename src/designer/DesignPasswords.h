#pragma once
// Design passwords live in the system keyring, like server passwords, under the key
// user + "@" + host + ":" + port; the design files hold them empty. Where no keyring can be
// reached they are written into the files as they are, and the user is told once per run.
#include "designer/DesignFiles.h"

QString DesignPasswordKey(const QString& user, const QString& host, const QString& port);

// For SaveDesign: stores a non-empty password in the keyring and returns "" for the file, or
// returns the password itself when there is no keyring.
QString SavePasswordToKeyring(const QString& user, const QString& host, const QString& port, const QString& password);

// After LoadDesign: every empty password (design and tables) is taken from the keyring when it
// holds one for that key.
void ReadPasswordsFromKeyring(TDesign& design);

// Tests: the "no keyring" notice may be shown again.
void ResetDesignPasswordNotice();
