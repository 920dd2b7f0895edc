#pragma once
// The filter line under a data grid, shown while a filter is set: the readable filter, a
// button that edits the condition of the focused column and one that clears the filter. In a
// narrow window the buttons show only their icons (their names stay as tips), so the filter
// text keeps the room.
#include <QWidget>

class QLabel;
class QToolButton;

class TFilterLine : public QWidget {
  Q_OBJECT
public:
  // Narrower than this, the buttons drop their captions.
  static constexpr int kCaptionsMinWidth = 360;

  explicit TFilterLine(QWidget* parent = nullptr);
  // The readable filter; the line hides itself while it is empty.
  void setFilterText(const QString& text);
  QString filterText() const;
  bool captionsShown() const;

signals:
  void editRequested();
  void clearRequested();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  QLabel* icon_ = nullptr;
  QLabel* text_ = nullptr;
  QToolButton* edit_ = nullptr;
  QToolButton* clear_ = nullptr;
};
