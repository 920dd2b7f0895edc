#pragma once
// Report data for tests: columns and rows held in memory (an absent value is NULL), and a
// paint device that records the texts painted on it with their places in millimetres.
#include "windows/reports/ReportData.h"

#include <QImage>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QStringList>
#include <QTextItem>
#include <QTransform>

#include <optional>
#include <vector>

class TFakeReportData : public TReportData {
public:
  QStringList columns;
  std::vector<std::vector<std::optional<QString>>> rows;
  mutable int cellReads = 0;

  int columnCount() const override { return int(columns.size()); }
  QString columnName(int column) const override { return columns[column]; }
  int rowCount() const override { return int(rows.size()); }
  QString cellText(int row, int column) const override {
    ++cellReads;
    return rows[row][column].value_or(QString());
  }
  // n rows of (id, "name <id>") with the given columns.
  static TFakeReportData numbered(int n) {
    TFakeReportData d;
    d.columns = {"id", "name"};
    for (int i = 1; i <= n; ++i) d.rows.push_back({QString::number(i), QStringLiteral("name %1").arg(i)});
    return d;
  }
};

// Records drawn texts; 10 device pixels to the millimetre (paint with dotsPerMm 10).
class TTextRecorder : public QPaintDevice {
public:
  struct Text {
    QString text;
    double x, y;  // mm from the page's top-left corner (baseline start)
  };
  QList<Text> texts;

  QStringList strings() const {
    QStringList out;
    for (const Text& t : texts) out << t.text;
    return out;
  }
  QPaintEngine* paintEngine() const override { return engine_; }

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return 2100;
      case PdmHeight: return 2970;
      case PdmWidthMM: return 210;
      case PdmHeightMM: return 297;
      case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 254;
      case PdmDepth: return 32;
      case PdmNumColors: return 1 << 24;
      case PdmDevicePixelRatio: return 1;
      case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

private:
  class Engine : public QPaintEngine {
  public:
    explicit Engine(TTextRecorder* d) : QPaintEngine(QPaintEngine::AllFeatures), d_(d) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& s) override {
      if (s.state() & QPaintEngine::DirtyTransform) m_ = s.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override {
      const QPointF at = m_.map(p);
      d_->texts.push_back({item.text(), at.x() / 10, at.y() / 10});
    }
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    Type type() const override { return QPaintEngine::User; }

  private:
    TTextRecorder* d_;
    QTransform m_;
  };
  Engine* engine_ = new Engine(this);

public:
  TTextRecorder() = default;
  ~TTextRecorder() override { delete engine_; }
};
