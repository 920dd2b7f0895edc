/*
 * Turns raw file bytes into a list of text lines, refusing any text that could not be written back
 * byte for byte, and writes line lists back as UTF-8. TextLinesOf does the checking and splitting;
 * ReadTextFileLines adds the file reading and marks files that cannot be read at all;
 * ReadTextLines reduces that to an optional list plus a message. WriteTextLines is the reverse:
 * each line ends in CR LF, so the lines it writes read back as the same lines.
 */
#include "app/TextFile.h"

#include "app/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

TTextFileLines TextLinesOf(const QByteArray& bytes, const QString& shownPath) {
  TTextFileLines out;
  QByteArray text = bytes;
  // CR LF must become LF before lone CRs do; otherwise "a\r\nb" would give two line ends and an
  // empty line between. Example: "a\r\nb\rc\n" becomes "a\nb\nc\n", and after the chop below it
  // splits into "a", "b", "c".
  text.replace("\r\n", "\n");
  text.replace('\r', '\n');
  // No bytes at all is a valid file with no lines, not a problem.
  if (text.isEmpty()) {
    out.ok = true;
    return out;
  }
  if (text.endsWith('\n')) text.chop(1);
  const QList<QByteArray> lines = text.split('\n');
  for (qsizetype i = 0; i < lines.size(); ++i) {
    // The check runs line by line so the message can name the first bad line; on any refusal,
    // lines is emptied and ok stays false.
    if (lines[i].contains('\0')) {
      out.problem = QStringLiteral("The file \"%1\" holds a zero byte on line %2. It is not opened, so that it "
                                   "is never saved back shorter than it is.")
                        .arg(shownPath)
                        .arg(i + 1);
      out.lines.clear();
      return out;
    }
    // A byte order mark is kept as a character, so the text is written back as it was.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString decoded = utf8.decode(lines[i]);
    if (utf8.hasError()) {
      out.problem = QStringLiteral("The file \"%1\" is not UTF-8 text (line %2). It is not opened, so that its "
                                   "text is not changed.")
                        .arg(shownPath)
                        .arg(i + 1);
      out.lines.clear();
      return out;
    }
    out.lines << decoded;
  }
  out.ok = true;
  return out;
}

TTextFileLines ReadTextFileLines(const QString& path) {
  const QString shown = QDir::toNativeSeparators(path);
  QFile f(path);
  // Both an open failure and a read error set unreadable, which ReadTextLines uses to hand back an
  // empty problem.
  if (!f.open(QIODevice::ReadOnly)) {
    TTextFileLines out;
    out.unreadable = true;
    out.problem = QStringLiteral("The file \"%1\" cannot be read: %2").arg(shown, f.errorString());
    return out;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    TTextFileLines out;
    out.unreadable = true;
    out.problem = QStringLiteral("The file \"%1\" cannot be read: %2").arg(shown, f.errorString());
    return out;
  }
  return TextLinesOf(bytes, shown);
}

std::optional<QStringList> ReadTextLines(const QString& path, QString* problem) {
  TTextFileLines read = ReadTextFileLines(path);
  // Set before the ok test, so a refused text gives its message and an unreadable file gives "".
  if (problem) *problem = read.unreadable ? QString() : read.problem;
  if (!read.ok) return std::nullopt;
  return read.lines;
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error) {
  QByteArray data;
  // Every line, the last one too, gets CR LF: ["a","b"] becomes "a\r\nb\r\n". An empty list writes
  // an empty file.
  for (const QString& line : lines) data += line.toUtf8() + "\r\n";
  TAtomicFile f(path, TFileAccess::Private);
  // Stops at the first step that fails; the reason then comes from the atomic file.
  if (f.open() && f.write(data) && f.commit()) return true;
  if (error) *error = f.reason();
  return false;
}
