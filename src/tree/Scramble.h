#pragma once
// The light scrambling of user names and passwords in the stored server registrations.
// It hides a text from a casual look at the settings store; it is no encryption (remembered
// passwords go to the system keyring where there is one, see PasswordStore.h).
#include <QString>

// The key the character pairs are combined with: the first character of a pair with its low
// byte (0x5C), the second with its high byte (0x3E).
inline constexpr quint16 kScrambleKey = 0x3E5C;

// A text of odd length gets one blank in front; then every pair of characters, read as a
// 16-bit number with the first character as its low byte, is combined with the key by
// exclusive-or and written back in the same order. The result has the length of the padded
// text. Characters beyond the single-byte range keep their high byte.
QString ScrambleText(const QString& text);

// The same pairwise exclusive-or (an odd last character stays as it is), then leading and
// trailing blanks and control characters are removed.
QString UnscrambleText(const QString& text);
