#pragma once
// A report's layout: the page and four bands of fixed height holding texts and lines.
//
//   title        on the first page only, above the page header
//   page header  at the top of every page
//   master data  once per row of the report's data
//   page footer  at the bottom of every page
//
// All measures are millimetres. An object's position is relative to its band's top-left corner,
// which stands on the page's left margin. Because the heights are fixed (a text wraps inside its
// box and is clipped), the pages follow from the row count alone.
//
// The file is XML of our own, with a version number:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <TrellisaReport version="1">
//     <Page size="A4" orientation="portrait" width="210" height="297"
//           left="10" top="10" right="10" bottom="10"/>
//     <Band kind="title" height="15">
//       <Text x="0" y="2" width="190" height="10" font="DejaVu Sans" size="16" bold="1"
//             italic="0" align="center" frame="0">[Report]</Text>
//       <Line x1="0" y1="14" x2="190" y2="14" width="0.3"/>
//     </Band>
//     ... (pageHeader, masterData, pageFooter)
//   </TrellisaReport>
//
// Reading refuses, with a reason, a file that is not such a template (another program's), an
// earlier or newer version, a truncated file, and bands that cannot be laid out (a data band of
// zero height, bands taller than the page).
#include <QByteArray>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <array>

namespace Reports {

enum class TBandKind { Title = 0, PageHeader = 1, MasterData = 2, PageFooter = 3 };
constexpr int kBandCount = 4;

enum class THAlign { Left, Center, Right };

struct TReportObject {
  enum class Kind { Text, Line };
  Kind kind = Kind::Text;
  // A text's box; for a line, the rectangle spanned by its two ends (see line()).
  QRectF rect;
  // Lines: the first end is rect's top-left unless flipped, when the line goes from the
  // bottom-left to the top-right.
  bool flipped = false;
  QString text;
  QString fontFamily = QStringLiteral("DejaVu Sans");
  double fontSize = 10;  // points
  bool bold = false;
  bool italic = false;
  THAlign align = THAlign::Left;
  bool frame = false;
  double lineWidth = 0.3;  // mm, lines and frames

  bool isLine() const { return kind == Kind::Line; }
  QLineF line() const;
  void setLine(const QLineF& line);
  bool operator==(const TReportObject&) const = default;
};

struct TReportBand {
  double height = 0;  // mm; 0: the band is not printed (the data band always needs a height)
  QList<TReportObject> objects;
  bool operator==(const TReportBand&) const = default;
};

struct TReportPage {
  QString size = QStringLiteral("A4");  // a QPageSize key ("A4", "Letter", ...) or "Custom"
  bool landscape = false;
  double width = 210, height = 297;     // mm, as printed (already turned for landscape)
  double left = 10, top = 10, right = 10, bottom = 10;

  double printableWidth() const { return width - left - right; }
  double printableHeight() const { return height - top - bottom; }
  // Sets size, orientation and the matching width and height; false for an unknown size name.
  bool setSize(const QString& name, bool landscape);
  bool operator==(const TReportPage&) const = default;
};

class TReportTemplate {
public:
  static constexpr int kVersion = 1;

  TReportPage page;
  std::array<TReportBand, kBandCount> bands;

  TReportBand& band(TBandKind kind) { return bands[static_cast<int>(kind)]; }
  const TReportBand& band(TBandKind kind) const { return bands[static_cast<int>(kind)]; }

  // The built-in blank report: A4 portrait, a title with the report's name, a page header, an
  // empty data band and a footer "Page [Page] of [Pages]".
  static TReportTemplate blank();

  QByteArray toXml() const;
  // Parses a template; false with the reason ("it was written by a newer version ...") when
  // the bytes are not a template this program can print.
  static bool fromXml(const QByteArray& bytes, TReportTemplate& out, QString* reason);
  // A reason when the bands cannot be laid out on the page, "" when they can.
  QString layoutProblem() const;

  // Writes the file whole or not at all; false with the error text (naming the file).
  bool save(const QString& path, QString* error) const;
  // Reads a file; false with the reason (without the file name) when it cannot be used.
  static bool load(const QString& path, TReportTemplate& out, QString* reason);

  bool operator==(const TReportTemplate&) const = default;
};

// The message for a template that cannot be used: names the file and the reason.
QString UnreadableTemplateMessage(const QString& path, const QString& reason);

const char* BandName(TBandKind kind);  // "Title", "Page header", "Master data", "Page footer"

}  // namespace Reports
