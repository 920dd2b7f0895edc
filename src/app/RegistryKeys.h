#pragma once
// Where the program keeps its own data in the settings store (app/SettingsStore.h): the
// settings under the options key, one subkey per server registration under the servers key.
#include <QString>

inline const QString RegRootKey = QStringLiteral("\\Software\\Norrwick\\Ostrel");
inline const QString RegOptionsKey = RegRootKey + QStringLiteral("\\Options");
inline const QString RegServersKey = RegRootKey + QStringLiteral("\\Servers");
