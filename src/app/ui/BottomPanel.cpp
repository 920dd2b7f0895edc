/*
 * Keeps a row of window buttons inside a strip widget, each entry pairing a caption and kind with
 * its button. Adding, renaming and removing work on the first entry whose caption matches. Layout
 * sets every button's position from its index, and a resize event filter on the strip calls it
 * again. A click looks up the button's current caption and emits activateRequested with it.
 */
#include "app/ui/BottomPanel.h"

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace {

// The same colour in the normal, default (focused) and pressed states; the caption stays
// readable on either colour.
QString ButtonStyle(int kind) {
  const QColor c = TmyBottomPanelManager::KindColor(kind);
  // White text only on the SQL kind's violet; every other kind gets black on green. The border is
  // the kind colour made darker.
  const QString text = kind == TmyBottomPanelManager::kSqlKind ? QStringLiteral("#ffffff") : QStringLiteral("#000000");
  const QString bg = c.name();
  return QStringLiteral(
             "QPushButton { background-color: %1; color: %2; border: 1px solid %3; border-radius: 2px;"
             " padding: 0 4px; text-align: left; }"
             "QPushButton:default { background-color: %1; }"
             "QPushButton:pressed { background-color: %1; border: 1px solid #000000; }"
             "QPushButton:focus { background-color: %1; }")
      .arg(bg, text, c.darker(150).name());
}

}  // namespace

TmyBottomPanelManager::TmyBottomPanelManager(QWidget* strip, int buttonWidth, QObject* parent)
    : QObject(parent), strip_(strip), buttonWidth_(buttonWidth) {
  // The strip may already be gone, hence the QPointer check; with no strip, AddButton and Layout
  // do nothing.
  if (strip_) strip_->installEventFilter(this);
}

QColor TmyBottomPanelManager::KindColor(int kind) {
  return kind == kSqlKind ? QColor(128, 0, 255) : QColor(0, 255, 64);
}

void TmyBottomPanelManager::AddButton(const QString& caption, int kind) {
  if (!strip_) return;
  auto* b = new QPushButton(strip_);
  QFont f = b->font();
  f.setPointSize(7);
  b->setFont(f);
  // The button never takes keyboard focus.
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet(ButtonStyle(kind));
  // The click asks for the button's caption of the moment (a window can be renamed).
  connect(b, &QPushButton::clicked, this, [this, b] {
    // The lambda captures the button, not the caption, so a rename made after the connection still
    // emits the new caption.
    for (const Entry& e : buttons_)
      if (e.button == b) emit activateRequested(e.caption);
  });
  buttons_.push_back({caption, kind, b});
  showCaption(buttons_.back());
  b->show();
  Layout();
}

void TmyBottomPanelManager::RenameButton(const QString& oldCaption, const QString& newCaption) {
  for (Entry& e : buttons_) {
    if (e.caption == oldCaption) {
      e.caption = newCaption;
      showCaption(e);
      return;
    }
  }
}

void TmyBottomPanelManager::showCaption(const Entry& e) {
  // Long captions keep their beginning and end.
  const QString shown = QFontMetrics(e.button->font()).elidedText(e.caption, Qt::ElideMiddle, buttonWidth_ - 12);
  // A single & would be read as a mnemonic marker and vanish from the text, so each one is doubled
  // to show as written.
  e.button->setText(QString(shown).replace(QLatin1Char('&'), QStringLiteral("&&")));
  e.button->setToolTip(e.caption);
}

void TmyBottomPanelManager::RemoveButton(const QString& caption) {
  for (auto it = buttons_.begin(); it != buttons_.end(); ++it) {
    if (it->caption == caption) {
      // The strip is the button's parent, but the button is deleted here at once, so it leaves the
      // strip before Layout places the rest.
      delete it->button;
      buttons_.erase(it);
      break;
    }
  }
  Layout();
}

void TmyBottomPanelManager::Layout() {
  if (!strip_) return;
  const int height = strip_->height() - 2;
  // Example with width 140: the buttons at index 0, 1 and 2 get left edges 2, 143 and 284, with 1
  // pixel between buttons.
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i].button->setGeometry(int(i) * (buttonWidth_ + 1) + 2, 1, buttonWidth_, height);
}

QStringList TmyBottomPanelManager::captions() const {
  QStringList out;
  for (const Entry& e : buttons_) out << e.caption;
  return out;
}

bool TmyBottomPanelManager::eventFilter(QObject* watched, QEvent* event) {
  // The filter only watches; the base call lets the resize reach the strip as usual.
  if (watched == strip_ && event->type() == QEvent::Resize) Layout();
  return QObject::eventFilter(watched, event);
}
