/*
 * A strip with a filter icon, the selectable filter text, and Edit and Clear buttons whose clicks
 * are forwarded as editRequested and clearRequested. It stays hidden until setFilterText gets
 * non-empty text. On every resize it switches the buttons between captions and icons only at
 * kCaptionsMinWidth, moving the filter icon between the leading label and the edit button.
 */
#include "windows/data/ui/FilterLine.h"

#include "app/ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QToolButton>

namespace {

// Buttons start with caption and icon; resizeEvent settles their final style and the edit button's
// icon.
QToolButton* lineButton(QWidget* parent, const char* name, const QString& text, const QString& icon,
                        const QString& tip) {
  auto* b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setIcon(ActionIcon(icon));
  b->setToolTip(tip);
  b->setAutoRaise(true);
  b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  return b;
}

}  // namespace

TFilterLine::TFilterLine(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("filterLine"));
  // Without auto-fill the palette's Window colour would not be painted behind the strip.
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 248, 220));
  setPalette(pal);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 2, 2);
  layout->setSpacing(6);
  icon_ = new QLabel(this);
  icon_->setPixmap(ActionIcon(QStringLiteral("view-filter")).pixmap(16, 16));
  layout->addWidget(icon_);
  text_ = new QLabel(this);
  text_->setObjectName(QStringLiteral("lblFilter"));
  text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The Ignored horizontal policy lets a long filter shrink into whatever room the buttons leave
  // instead of widening the strip; the tooltip set with the text keeps the full filter readable.
  text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  layout->addWidget(text_, 1);
  edit_ = lineButton(this, "btnEditFilter", QStringLiteral("Edit..."), QStringLiteral("view-filter"),
                     QStringLiteral("Change the condition of the focused column"));
  layout->addWidget(edit_);
  clear_ = lineButton(this, "btnClearFilter", QStringLiteral("Clear filter"), QStringLiteral("edit-clear"),
                      QStringLiteral("Clear filter"));
  layout->addWidget(clear_);
  connect(edit_, &QToolButton::clicked, this, &TFilterLine::editRequested);
  connect(clear_, &QToolButton::clicked, this, &TFilterLine::clearRequested);
  // Hidden until a filter text arrives.
  hide();
}

void TFilterLine::setFilterText(const QString& text) {
  text_->setText(text);
  text_->setToolTip(text);
  // Setting an empty text is how the line is taken away when the filter is cleared.
  setVisible(!text.isEmpty());
}

QString TFilterLine::filterText() const { return text_->text(); }

// The edit button's style is the only record of the caption state, so this reflects the last
// resizeEvent.
bool TFilterLine::captionsShown() const { return edit_->toolButtonStyle() == Qt::ToolButtonTextBesideIcon; }

void TFilterLine::resizeEvent(QResizeEvent* event) {
  // Example: at 400 pixels the buttons get captions; at 300 they show icons only.
  const bool captions = event->size().width() >= kCaptionsMinWidth;
  // With captions the line starts with the filter icon; without, the edit button carries it.
  icon_->setVisible(captions);
  // Dropping the edit button's icon avoids showing the filter icon twice when the leading label is
  // visible.
  edit_->setIcon(captions ? QIcon() : ActionIcon(QStringLiteral("view-filter")));
  for (QToolButton* b : {edit_, clear_})
    b->setToolButtonStyle(captions ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  QWidget::resizeEvent(event);
}
