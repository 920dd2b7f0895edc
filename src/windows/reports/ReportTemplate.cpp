/*
 * Reads and writes report templates as XML and checks that their page and bands can be laid out.
 * toXml writes a Page element and one Band element per band kind, each holding Line and Text
 * elements with millimetre numbers. fromXml reads the same shape through TAttrs, which records the
 * first missing or out-of-range attribute, and accepts the result only after layoutProblem finds
 * nothing. load and save wrap these around files, and blank builds a starting template with a
 * title, page header, data band and page-number footer.
 */
#include "windows/reports/ReportTemplate.h"

#include "app/AtomicFile.h"

#include <QFile>
#include <QPageSize>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>

namespace Reports {

namespace {

const char* const kRoot = "TrellisaReport";
// Indexed by the band's TBandKind number, both when writing and when matching the kind attribute
// on reading.
const char* const kBandKeys[kBandCount] = {"title", "pageHeader", "masterData", "pageFooter"};
// Sizes, positions and fonts beyond any paper: a file holding such numbers is damaged.
constexpr double kMaxMm = 10000;
// Tolerance for comparing millimetre values, so numbers rounded by num() still pass the range and
// fit checks.
constexpr double kEps = 1e-6;

// Rounds to a thousandth of a millimetre and prints up to 10 significant digits: 12.34567 is
// written as "12.346", and 5.0 as "5".
QString num(double v) { return QString::number(std::round(v * 1000) / 1000, 'g', 10); }

const char* alignKey(THAlign a) {
  switch (a) {
    case THAlign::Center: return "center";
    case THAlign::Right: return "right";
    default: return "left";
  }
}

// Reads the attributes of one element, remembering the first one that is missing or bad.
class TAttrs {
public:
  TAttrs(QXmlStreamAttributes a, QString& problem) : a_(std::move(a)), problem_(problem) {}
  // With a fallback, an empty or missing attribute gives the fallback; without one (NaN), it fails
  // to convert and is recorded. On any bad value min is returned so reading can go on, while the
  // recorded problem stops the element loops.
  double number(const char* name, double min, double max, double fallback = NAN) {
    const QString text = a_.value(QLatin1String(name)).toString();
    if (text.isEmpty() && !std::isnan(fallback)) return fallback;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // Example: width="5" with a range of 10 to 10000 is recorded as out of range and read as 10.
    if (!ok || !std::isfinite(v) || v < min - kEps || v > max + kEps) {
      bad(QStringLiteral("the value %1=\"%2\" is out of range").arg(QLatin1String(name), text));
      return min;
    }
    return v;
  }
  // Only the exact text "1" is true; "true", "yes" or a missing attribute read as false.
  bool flag(const char* name) { return a_.value(QLatin1String(name)) == QLatin1String("1"); }
  QString text(const char* name) const { return a_.value(QLatin1String(name)).toString(); }
  void bad(const QString& why) {
    // Only the first problem is kept, so the message names the earliest bad attribute.
    if (problem_.isEmpty()) problem_ = why;
  }

private:
  QXmlStreamAttributes a_;
  QString& problem_;
};

}  // namespace

const char* BandName(TBandKind kind) {
  switch (kind) {
    case TBandKind::Title: return "Title";
    case TBandKind::PageHeader: return "Page header";
    case TBandKind::MasterData: return "Master data";
    default: return "Page footer";
  }
}

QLineF TReportObject::line() const {
  return flipped ? QLineF(rect.bottomLeft(), rect.topRight()) : QLineF(rect.topLeft(), rect.bottomRight());
}

void TReportObject::setLine(const QLineF& l) {
  rect = QRectF(l.p1(), l.p2()).normalized();
  // The ends lie on opposite corners; "flipped" when one goes up while the other goes right.
  flipped = (l.p2().x() - l.p1().x()) * (l.p2().y() - l.p1().y()) < 0;
}

bool TReportPage::setSize(const QString& name, bool turn) {
  const QPageSize::PageSizeId ids[] = {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::Letter,
                                       QPageSize::Legal};
  for (QPageSize::PageSizeId id : ids) {
    // Only these five sizes are known, matched by their QPageSize key; any other name leaves the
    // page unchanged and returns false.
    if (QPageSize::key(id) != name) continue;
    const QSizeF mm = QPageSize::size(id, QPageSize::Millimeter);
    size = name;
    landscape = turn;
    // Landscape swaps the sides: A4 (210 × 297 mm) turned gives width 297 and height 210.
    width = turn ? mm.height() : mm.width();
    height = turn ? mm.width() : mm.height();
    return true;
  }
  return false;
}

TReportTemplate TReportTemplate::blank() {
  TReportTemplate t;
  const double w = t.page.printableWidth();
  TReportObject title;
  title.rect = QRectF(0, 2, w, 10);
  title.text = QStringLiteral("[Report]");
  title.fontSize = 16;
  title.bold = true;
  title.align = THAlign::Center;
  t.band(TBandKind::Title).height = 16;
  t.band(TBandKind::Title).objects << title;
  t.band(TBandKind::PageHeader).height = 8;
  t.band(TBandKind::MasterData).height = 6;
  TReportObject rule;
  rule.kind = TReportObject::Kind::Line;
  rule.setLine(QLineF(0, 1, w, 1));
  TReportObject pages;
  pages.rect = QRectF(0, 2, w, 6);
  pages.text = QStringLiteral("Page [Page] of [Pages]");
  pages.fontSize = 9;
  pages.align = THAlign::Right;
  t.band(TBandKind::PageFooter).height = 9;
  t.band(TBandKind::PageFooter).objects << rule << pages;
  return t;
}

QByteArray TReportTemplate::toXml() const {
  QByteArray bytes;
  QXmlStreamWriter w(&bytes);
  w.setAutoFormatting(true);
  w.setAutoFormattingIndent(2);
  w.writeStartDocument();
  w.writeStartElement(kRoot);
  w.writeAttribute("version", QString::number(kVersion));
  w.writeEmptyElement("Page");
  w.writeAttribute("size", page.size);
  w.writeAttribute("orientation", page.landscape ? "landscape" : "portrait");
  w.writeAttribute("width", num(page.width));
  w.writeAttribute("height", num(page.height));
  w.writeAttribute("left", num(page.left));
  w.writeAttribute("top", num(page.top));
  w.writeAttribute("right", num(page.right));
  w.writeAttribute("bottom", num(page.bottom));
  for (int b = 0; b < kBandCount; ++b) {
    w.writeStartElement("Band");
    w.writeAttribute("kind", kBandKeys[b]);
    w.writeAttribute("height", num(bands[b].height));
    for (const TReportObject& o : bands[b].objects) {
      if (o.isLine()) {
        // Lines are stored by their end points, so setLine in fromXml restores both the rect and
        // flipped.
        const QLineF l = o.line();
        w.writeEmptyElement("Line");
        w.writeAttribute("x1", num(l.x1()));
        w.writeAttribute("y1", num(l.y1()));
        w.writeAttribute("x2", num(l.x2()));
        w.writeAttribute("y2", num(l.y2()));
        w.writeAttribute("width", num(o.lineWidth));
        continue;
      }
      w.writeStartElement("Text");
      w.writeAttribute("x", num(o.rect.x()));
      w.writeAttribute("y", num(o.rect.y()));
      w.writeAttribute("width", num(o.rect.width()));
      w.writeAttribute("height", num(o.rect.height()));
      w.writeAttribute("font", o.fontFamily);
      w.writeAttribute("size", num(o.fontSize));
      w.writeAttribute("bold", o.bold ? "1" : "0");
      w.writeAttribute("italic", o.italic ? "1" : "0");
      w.writeAttribute("align", alignKey(o.align));
      w.writeAttribute("frame", o.frame ? "1" : "0");
      // frameWidth is written only for framed texts; when it is absent, fromXml reads 0.3.
      if (o.frame) w.writeAttribute("frameWidth", num(o.lineWidth));
      w.writeCharacters(o.text);
      w.writeEndElement();
    }
    w.writeEndElement();
  }
  w.writeEndElement();
  w.writeEndDocument();
  return bytes;
}

bool TReportTemplate::fromXml(const QByteArray& bytes, TReportTemplate& out, QString* reason) {
  auto fail = [&](const QString& why) {
    if (reason) *reason = why;
    return false;
  };
  // Checks run from the outside in: empty file, no start element, wrong root, then version. The
  // message names the first one that fails.
  if (bytes.trimmed().isEmpty()) return fail(QStringLiteral("the file is empty"));
  QXmlStreamReader r(bytes);
  if (!r.readNextStartElement()) {
    if (r.error() == QXmlStreamReader::PrematureEndOfDocumentError)
      return fail(QStringLiteral("the file is truncated"));
    return fail(QStringLiteral("it is not a report template of this program (%1)").arg(r.errorString()));
  }
  if (r.name() != QLatin1String(kRoot))
    return fail(QStringLiteral("it is not a report template of this program (it holds <%1>, "
                               "perhaps from another report engine)")
                    .arg(r.name().toString()));
  const QString versionText = r.attributes().value("version").toString();
  bool versionOk = false;
  const int version = versionText.toInt(&versionOk);
  // A missing or non-numeric version is reported like an earlier one; only kVersion itself is
  // read.
  if (!versionOk || version < kVersion)
    return fail(QStringLiteral("it is in an earlier template format (version \"%1\") that this program "
                               "can't read")
                    .arg(versionText));
  if (version > kVersion)
    return fail(QStringLiteral("it was written by a newer version of Trellisa (template version %1; "
                               "this one reads version %2)")
                    .arg(version)
                    .arg(kVersion));

  TReportTemplate t;
  // Bands that the file does not list stay as a plain TReportBand.
  for (TReportBand& b : t.bands) b = TReportBand();
  QString problem;
  bool seenPage = false;
  std::array<bool, kBandCount> seenBand{};
  // The loop ends at the root's end tag, at an XML error, or as soon as a TAttrs has recorded a
  // problem.
  while (problem.isEmpty() && r.readNextStartElement()) {
    TAttrs a(r.attributes(), problem);
    if (r.name() == QLatin1String("Page")) {
      seenPage = true;
      t.page.size = a.text("size");
      t.page.landscape = a.text("orientation") == QLatin1String("landscape");
      t.page.width = a.number("width", 10, kMaxMm);
      t.page.height = a.number("height", 10, kMaxMm);
      t.page.left = a.number("left", 0, kMaxMm);
      t.page.top = a.number("top", 0, kMaxMm);
      t.page.right = a.number("right", 0, kMaxMm);
      t.page.bottom = a.number("bottom", 0, kMaxMm);
      // Only the Page element's attributes are read and its content is skipped; a second Page
      // element overwrites the first.
      r.skipCurrentElement();
      continue;
    }
    if (r.name() != QLatin1String("Band")) {
      r.skipCurrentElement();  // something a later version may add; ignored
      continue;
    }
    const QString key = a.text("kind");
    int index = -1;
    for (int b = 0; b < kBandCount; ++b)
      if (key == QLatin1String(kBandKeys[b])) index = b;
    // A band kind seen twice, or one not in kBandKeys, ends the reading with that message.
    if (index < 0 || seenBand[index]) {
      a.bad(QStringLiteral("it holds an unknown or repeated band \"%1\"").arg(key));
      break;
    }
    seenBand[index] = true;
    TReportBand& band = t.bands[index];
    band.height = a.number("height", 0, kMaxMm);
    while (problem.isEmpty() && r.readNextStartElement()) {
      TAttrs o(r.attributes(), problem);
      TReportObject obj;
      if (r.name() == QLatin1String("Line")) {
        obj.kind = TReportObject::Kind::Line;
        obj.setLine(QLineF(o.number("x1", -kMaxMm, kMaxMm), o.number("y1", -kMaxMm, kMaxMm),
                           o.number("x2", -kMaxMm, kMaxMm), o.number("y2", -kMaxMm, kMaxMm)));
        obj.lineWidth = o.number("width", 0, 20, 0.3);
        r.skipCurrentElement();
      } else if (r.name() == QLatin1String("Text")) {
        obj.rect = QRectF(o.number("x", -kMaxMm, kMaxMm), o.number("y", -kMaxMm, kMaxMm),
                          o.number("width", 0, kMaxMm), o.number("height", 0, kMaxMm));
        obj.fontFamily = o.text("font");
        obj.fontSize = o.number("size", 1, 500);
        obj.bold = o.flag("bold");
        obj.italic = o.flag("italic");
        const QString align = o.text("align");
        obj.align = align == QLatin1String("center") ? THAlign::Center
                    : align == QLatin1String("right") ? THAlign::Right
                                                      : THAlign::Left;
        obj.frame = o.flag("frame");
        obj.lineWidth = o.number("frameWidth", 0, 20, 0.3);
        // readElementText also consumes the end tag, so no skipCurrentElement follows here as it
        // does for Line; child elements are skipped.
        obj.text = r.readElementText(QXmlStreamReader::SkipChildElements);
      } else {
        r.skipCurrentElement();
        continue;
      }
      band.objects << obj;
    }
  }
  // A reader error is reported only when no attribute problem came first; truncation gets its own
  // message.
  if (problem.isEmpty() && r.hasError())
    problem = r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                  ? QStringLiteral("the file is truncated")
                  : QStringLiteral("the file is damaged (%1, line %2)").arg(r.errorString()).arg(r.lineNumber());
  if (problem.isEmpty()) {
    // The root element ended; anything but white space after it is damage.
    while (!r.atEnd() && !r.hasError()) r.readNext();
    if (r.hasError())
      problem = r.error() == QXmlStreamReader::PrematureEndOfDocumentError
                    ? QStringLiteral("the file is truncated")
                    : QStringLiteral("the file is damaged (%1, line %2)").arg(r.errorString()).arg(r.lineNumber());
  }
  if (problem.isEmpty() && !seenPage) problem = QStringLiteral("it has no page description");
  // Title, page header and page footer bands may be missing; the data band may not.
  if (problem.isEmpty() && !seenBand[static_cast<int>(TBandKind::MasterData)])
    problem = QStringLiteral("it has no data band");
  if (problem.isEmpty()) problem = t.layoutProblem();
  if (!problem.isEmpty()) return fail(problem);
  // out is assigned only on success, so a failed read leaves the caller's template as it was.
  out = t;
  return true;
}

QString TReportTemplate::layoutProblem() const {
  const double room = page.printableHeight();
  if (page.printableWidth() <= 0 || room <= 0) return QStringLiteral("the page margins leave no room to print");
  const double data = band(TBandKind::MasterData).height;
  if (data <= kEps) return QStringLiteral("its data band has no height");
  for (int b = 0; b < kBandCount; ++b)
    if (bands[b].height > room + kEps)
      return QStringLiteral("its %1 band (%2 mm) is taller than the page (%3 mm inside the margins)")
          .arg(QString::fromLatin1(BandName(static_cast<TBandKind>(b))).toLower(), num(bands[b].height), num(room));
  // The first page must hold every band plus one data row. With a printable height of 277 mm,
  // bands of 16 + 8 + 9 + 6 = 39 mm pass; a 250 mm title with a 30 mm data band would not.
  const double first = band(TBandKind::Title).height + band(TBandKind::PageHeader).height +
                       band(TBandKind::PageFooter).height + data;
  if (first > room + kEps)
    return QStringLiteral("its bands (%1 mm together) leave no room for a data row on a page of %2 mm")
        .arg(num(first), num(room));
  return {};
}

bool TReportTemplate::save(const QString& path, QString* error) const {
  return WriteFileAtomically(path, toXml(), error, TFileAccess::Private);
}

bool TReportTemplate::load(const QString& path, TReportTemplate& out, QString* reason) {
  QFile f(path);
  // Existence is checked apart from opening, so a missing file gets its own message; other open
  // errors use the device's error string.
  if (!f.exists()) {
    if (reason) *reason = QStringLiteral("the file does not exist");
    return false;
  }
  if (!f.open(QIODevice::ReadOnly)) {
    if (reason) *reason = f.errorString();
    return false;
  }
  // The whole file is read at once and handed to fromXml, which fills out only on success.
  return fromXml(f.readAll(), out, reason);
}

QString UnreadableTemplateMessage(const QString& path, const QString& reason) {
  return QStringLiteral("Can't use the report template \"%1\": %2.").arg(path, reason);
}

}  // namespace Reports
