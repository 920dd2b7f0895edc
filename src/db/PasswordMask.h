#pragma once
// Masking of secrets in statement texts before they reach the history log.
#include <QString>
#include <QStringList>

// Returns sql with every password literal replaced by '***': the quoted text after
// IDENTIFIED BY / IDENTIFIED BY PASSWORD, after BY, AS or USING of IDENTIFIED WITH|VIA <plugin>,
// after REPLACE, inside PASSWORD(...) and OLD_PASSWORD(...), after "PASSWORD =" of
// SET PASSWORD [FOR user] and after MASTER_PASSWORD =. Keywords match case-insensitively;
// literals may be in single or double quotes and contain escaped quotes. Quoted identifiers,
// comments and other literals are left as they are.
// When secrets is given, the inner text of every masked literal is appended to it (so that an
// error message quoting the statement can be masked as well).
QString MaskPasswords(const QString& sql, QStringList* secrets = nullptr);

// Replaces every occurrence of the given secrets in text by ***.
QString MaskSecrets(const QString& text, const QStringList& secrets);
