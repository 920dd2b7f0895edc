#pragma once
// Text files of lines: saved SQL objects, the files an SQL window opens and saves.
#include <QString>
#include <QStringList>

#include <optional>

// The lines of a text file (CR LF, LF or CR line ends; a final line end makes no extra line).
// nullopt when the file cannot be read.
std::optional<QStringList> ReadTextLines(const QString& path);
// Writes each line followed by CR LF, UTF-8; an existing file is replaced only once the new
// text is complete. On failure returns false with the system's message in *error.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);
