#include "app/TextFile.h"

#include <QFile>
#include <QSaveFile>

std::optional<QStringList> ReadTextLines(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  QString text = QString::fromUtf8(f.readAll());
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  if (text.isEmpty()) return QStringList();
  if (text.endsWith(u'\n')) text.chop(1);
  return text.split(u'\n');
}

bool WriteTextLines(const QString& path, const QStringList& lines, QString* error) {
  // Written aside and put in place when complete: a failed write leaves an existing file as it
  // was.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  QByteArray data;
  for (const QString& line : lines) data += line.toUtf8() + "\r\n";
  if (f.write(data) != data.size() || !f.commit()) {
    if (error) *error = f.errorString();
    return false;
  }
  return true;
}
