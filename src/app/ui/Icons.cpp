/*
 * Builds icons from SVG glyphs stored in the program's resources and caches them. LookOf maps an
 * image index to a glyph, a colour and an optional badge; TintedGlyph draws the glyph in that
 * colour at one size; PaintBadge adds a dot in a corner. ImageIcon puts the normal and selected
 * pixmaps at four sizes into one icon. ActionIcon keeps the glyph's own colours at three sizes.
 * Each icon is built once per index or name and then served from a static hash.
 */
#include "app/ui/Icons.h"

#include "app/ImageIndex.h"

#include <QColor>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The icons are compiled into the static UI library; its resources are registered at the
// first use.
static void InitIconResources() { Q_INIT_RESOURCE(trellisa); }

namespace {

enum class TBadge { None, Connected, Open };

struct TImageLook {
  const char* glyph;
  QColor color;
  TBadge badge = TBadge::None;
};

// Each index has its own glyph and colour; indexes that differ only in the badge share both, and
// any index not listed gets the folder glyph in amber.
TImageLook LookOf(int index) {
  const QColor slate(0x3d, 0x4f, 0x63);
  const QColor amber(0xc7, 0x8a, 0x12);
  const QColor blue(0x1f, 0x6f, 0xb8);
  const QColor copper(0xb8, 0x5c, 0x1a);
  const QColor green(0x2e, 0x8b, 0x57);
  const QColor purple(0x7b, 0x4f, 0xa6);
  const QColor red(0xc0, 0x39, 0x2b);
  const QColor teal(0x12, 0x86, 0x8a);
  const QColor indigo(0x4b, 0x55, 0xc4);
  const QColor grey(0x6b, 0x72, 0x7a);
  switch (index) {
    case ImgRoot: return {"globe", slate};
    case ImgTable: return {"table", blue};
    case ImgTableShown: return {"table", blue, TBadge::Open};
    case ImgView: return {"view-visible", teal};
    case ImgViewShown: return {"view-visible", teal, TBadge::Open};
    case ImgDatabase: return {"server-database", copper};
    case ImgDatabaseConnected: return {"server-database", copper, TBadge::Connected};
    case ImgSqlObject: return {"text-x-script", green};
    case ImgSqlObjectShown: return {"text-x-script", green, TBadge::Open};
    case ImgServer: return {"network-server", slate};
    case ImgServerConnected: return {"network-server", slate, TBadge::Connected};
    case ImgShowAll: return {"view-visible", grey};
    case ImgReport: return {"office-report", purple};
    case ImgTrigger: return {"quickopen-function", red};
    case ImgFunction: return {"code-context", indigo};
    case ImgProcedure: return {"run-build", teal};
    case ImgCompareTable: return {"dialog-cancel", red};
    case ImgCompareAllFields: return {"dialog-ok", green};
    case ImgCompareBoth: return {"kr_comparedirs", amber};
    default: return {"folder", amber};
  }
}

QString GlyphPath(const QString& name) {
  // The static local registers the resources once, on the first path built, before any glyph is
  // loaded.
  static const bool registered = (InitIconResources(), true);
  Q_UNUSED(registered);
  return QStringLiteral(":/icons/") + name + QStringLiteral(".svg"); }

// The glyph drawn in one colour at size x size pixels (transparent elsewhere).
QPixmap TintedGlyph(const QString& glyph, const QColor& color, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  QSvgRenderer svg(GlyphPath(glyph));
  svg.render(&p, QRectF(0, 0, size, size));
  // SourceIn keeps the glyph's shape (its alpha) and replaces every colour inside it. ActionIcon
  // passes an invalid QColor, which skips the tint and keeps the glyph's own colours.
  if (color.isValid()) {
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(pm.rect(), color);
  }
  return pm;
}

void PaintBadge(QPixmap& pm, TBadge badge) {
  if (badge == TBadge::None) return;
  // The dot fills the bottom-right quarter. At 16 pixels it sits in the square from (8,8) to
  // (16,16), inset by 16/24 of a pixel on each side, with a white ring 16/12 pixels wide.
  const qreal size = pm.width();
  const qreal d = size * 0.5;
  const QRectF dot(size - d, size - d, d, d);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  // A white ring keeps the badge apart from the glyph below it.
  p.setPen(QPen(Qt::white, size / 12.0));
  // One fill colour for Connected and another for Open; None has already returned above.
  p.setBrush(badge == TBadge::Connected ? QColor(0x27, 0xae, 0x60) : QColor(0xf3, 0x9c, 0x12));
  p.drawEllipse(dot.adjusted(size / 24.0, size / 24.0, -size / 24.0, -size / 24.0));
}

QIcon BuildImageIcon(int index) {
  const TImageLook look = LookOf(index);
  QIcon icon;
  for (int size : {16, 24, 32, 48}) {
    QPixmap pm = TintedGlyph(QString::fromLatin1(look.glyph), look.color, size);
    PaintBadge(pm, look.badge);
    icon.addPixmap(pm);
    // On the selection colour the glyph turns white.
    QPixmap selected = TintedGlyph(QString::fromLatin1(look.glyph), Qt::white, size);
    PaintBadge(selected, look.badge);
    icon.addPixmap(selected, QIcon::Selected);
  }
  return icon;
}

}  // namespace

QIcon ImageIcon(int imageIndex) {
  static QHash<int, QIcon> cache;
  auto it = cache.find(imageIndex);
  // The icon is built on the first request for an index and never rebuilt, so changing LookOf
  // takes effect only in a new run.
  if (it == cache.end()) it = cache.insert(imageIndex, BuildImageIcon(imageIndex));
  return it.value();
}

QIcon ActionIcon(const QString& name) {
  static QHash<QString, QIcon> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    QIcon icon;
    // Sizes 16, 24 and 32, with no selected variant.
    for (int size : {16, 24, 32}) icon.addPixmap(TintedGlyph(name, QColor(), size));
    it = cache.insert(name, icon);
  }
  return it.value();
}
