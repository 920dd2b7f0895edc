#pragma once
// One report page on screen, at a zoom: the sheet with a shadow on a grey desk. Only the part in
// sight is painted, from the report's data in place, whenever it is exposed.
#include <QWidget>

namespace Reports {

class TReportRenderer;

class TReportPageView : public QWidget {
  Q_OBJECT
public:
  TReportPageView(const TReportRenderer& renderer, QWidget* parent = nullptr);

  int page() const { return page_; }
  void setPage(int page);
  double zoom() const { return zoom_; }  // 1.0: the paper's real size on this screen
  void setZoom(double zoom);
  // The zooms at which the whole page, or its width, fits a viewport of that size.
  double pageFitZoom(const QSize& viewport) const;
  double widthFitZoom(const QSize& viewport) const;
  QSize sizeHint() const override;
  int paintCount() const { return paints_; }  // pages painted so far (tests, bench)

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  double dotsPerMm() const;
  const TReportRenderer& renderer_;
  int page_ = 0;
  double zoom_ = 1.0;
  int paints_ = 0;
};

}  // namespace Reports
