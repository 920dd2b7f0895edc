#pragma once
// Text files of lines: saved SQL objects, the files an SQL window opens and saves.
//
// A file is read only when its text can be shown and written back byte for byte: one that
// holds a zero byte (an editor cuts the text there) or bytes that are not UTF-8 (they would be
// replaced) is not read, and the problem names the file and the line, so that the object is
// never saved back shorter or changed without the user's doing.
#include <QString>
#include <QStringList>

#include <optional>

struct TTextFileLines {
  bool ok = false;
  QStringList lines;  // CR LF, LF or CR line ends; a final line end makes no extra line
  QString problem;    // why the file was not read, a message for the user ("" when ok)
  bool unreadable = false;  // the file could not be read at all (rather than its text refused)
};

TTextFileLines ReadTextFileLines(const QString& path);

// The same checks on bytes already read (line numbers from 1).
TTextFileLines TextLinesOf(const QByteArray& bytes, const QString& shownPath);

// The lines of a text file, as ReadTextFileLines. nullopt when the file cannot be read or its
// text was refused; *problem then says why, naming the file and the line ("" for a file that
// cannot be read at all).
std::optional<QStringList> ReadTextLines(const QString& path, QString* problem = nullptr);
// Writes each line followed by CR LF, UTF-8, through the whole-file writer (AtomicFile.h): an
// existing file is replaced only once the new text is complete; the file is private to the user
// (saved SQL: TFileAccess::Private). On failure returns false with
// the system's message in *error.
bool WriteTextLines(const QString& path, const QStringList& lines, QString* error = nullptr);
