#pragma once
// TmyBottomPanelManager: the strip of window buttons along the bottom of the main window's
// client area, one button per open table window (kind 1, green) and SQL window (kind 2,
// violet), in the order they were added. A click activates the window of the button's
// caption. Buttons are neither sorted nor wrapped; those beyond the strip's width are hidden
// by its edge.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

class TmyBottomPanelManager : public QObject {
  Q_OBJECT
public:
  static constexpr int kDefaultButtonWidth = 140;
  static constexpr int kTableKind = 1;
  static constexpr int kSqlKind = 2;

  TmyBottomPanelManager(QWidget* strip, int buttonWidth, QObject* parent = nullptr);

  // A new button with the caption and kind, appended at the end of the strip.
  void AddButton(const QString& caption, int kind);
  // Destroys the first button with that caption; the strip is laid out again either way.
  void RemoveButton(const QString& caption);
  // Gives the first button with the old caption the new one; it keeps its place.
  void RenameButton(const QString& oldCaption, const QString& newCaption);
  // Places every button: the button at position i (from 0) is the strip's height less 2
  // high, ButtonWidth wide, at left i * (ButtonWidth + 1) + 2 and top 1.
  void Layout();

  int ButtonWidth() const { return buttonWidth_; }
  int Count() const { return int(buttons_.size()); }
  QStringList captions() const;
  QPushButton* button(int i) const { return buttons_[size_t(i)].button; }
  int kind(int i) const { return buttons_[size_t(i)].kind; }

  static QColor KindColor(int kind);  // green (0,255,64) or violet (128,0,255)

signals:
  // A button was clicked: the main window activates the window of that caption.
  void activateRequested(const QString& caption);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  struct Entry {
    QString caption;
    int kind = 0;
    QPushButton* button = nullptr;
  };
  void showCaption(const Entry& e);

  QPointer<QWidget> strip_;
  int buttonWidth_;
  std::vector<Entry> buttons_;
};
