/*
 * Converts between saved object windows and the INI sections of a layout file. LayoutToIni writes
 * one section per window through TIniFile::setValue. LayoutFromIni walks the sections backwards
 * and fills in defaults that mark an incomplete window skipped. ReadLayoutFile feeds the file's
 * bytes to TIniFile::parse first.
 */
#include "app/LayoutFile.h"

#include <QFile>

namespace {

const QString kError = QStringLiteral("ERROR");

QString SectionName(int position) { return QStringLiteral("WINDOW_") + QString::number(position); }

}  // namespace

bool FitsLayoutLine(const QString& text) {
  return !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

TIniFile LayoutToIni(const QList<TLayoutWindow>& windows) {
  TIniFile ini;
  // Windows with the same position share one section, and the later one's values replace the
  // earlier's, since setValue changes the first entry in place.
  for (const TLayoutWindow& w : windows) {
    const QString s = SectionName(w.position);
    ini.setValue(s, QStringLiteral("OBJECT"), w.object);
    ini.setValue(s, QStringLiteral("CAPTION"), w.caption);
    ini.setInt(s, QStringLiteral("LEFT"), w.left);
    ini.setInt(s, QStringLiteral("TOP"), w.top);
    ini.setInt(s, QStringLiteral("WIDTH"), w.width);
    ini.setInt(s, QStringLiteral("HEIGHT"), w.height);
    ini.setInt(s, QStringLiteral("STATE"), w.state);
    ini.setInt(s, QStringLiteral("FROWINDEX"), w.rowIndex);
  }
  return ini;
}

QList<TLayoutWindow> LayoutFromIni(const TIniFile& ini) {
  QList<TLayoutWindow> out;
  const QStringList sections = ini.sections();
  for (int i = int(sections.size()) - 1; i >= 0; --i) {
    const QString& s = sections[i];
    TLayoutWindow w;
    w.section = s;
    bool ok = false;
    // "window_12" gives 12; "WINDOW_x" or "MAIN" gives -1.
    const int pos = s.startsWith(QStringLiteral("WINDOW_"), Qt::CaseInsensitive) ? s.mid(7).toInt(&ok) : -1;
    w.position = ok ? pos : -1;
    w.object = ini.value(s, QStringLiteral("OBJECT"), kError);
    w.caption = ini.value(s, QStringLiteral("CAPTION"), kError);
    w.left = ini.intValue(s, QStringLiteral("LEFT"), -1);
    w.top = ini.intValue(s, QStringLiteral("TOP"), -1);
    w.width = ini.intValue(s, QStringLiteral("WIDTH"), -1);
    w.height = ini.intValue(s, QStringLiteral("HEIGHT"), -1);
    w.state = ini.intValue(s, QStringLiteral("STATE"), lsNormal);
    if (w.state < lsMinimized || w.state > lsMaximized) w.state = lsNormal;
    w.rowIndex = qMax(0, ini.intValue(s, QStringLiteral("FROWINDEX"), 1));
    // The defaults double as markers, so a stored LEFT=-1 or CAPTION=ERROR marks the window
    // skipped too.
    w.skipped = w.object == kError || w.caption == kError || w.left == -1 || w.top == -1 || w.width == -1 ||
                w.height == -1;
    out.append(w);
  }
  return out;
}

bool ReadLayoutFile(const QString& path, QList<TLayoutWindow>* windows, QString* error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return false;
  }
  const QByteArray bytes = f.readAll();
  if (f.error() != QFileDevice::NoError) {
    if (error) *error = f.errorString();
    return false;
  }
  TIniFile ini;
  ini.parse(bytes);
  // A file holding nothing but the byte order mark counts as empty here.
  QByteArray bare = bytes;
  if (bare.startsWith("\xEF\xBB\xBF")) bare.remove(0, 3);
  // parse ignores lines outside a section, so plain text or bare key=value lines fail here, while
  // a blank file passes as an empty layout.
  if (ini.sections().isEmpty() && !bare.trimmed().isEmpty()) {
    if (error) *error = QStringLiteral("The file is not a layout.");
    return false;
  }
  if (windows) *windows = LayoutFromIni(ini);
  return true;
}

// "/x/a.lay" with the caption "Orders/East" gives "/x/a.lay.Orders_East.filter".
QString LayoutFilterFilePath(const QString& layoutPath, const QString& caption) {
  QString name = caption;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  name.replace(QLatin1Char('\\'), QLatin1Char('_'));
  return layoutPath + QLatin1Char('.') + name + QStringLiteral(".filter");
}
