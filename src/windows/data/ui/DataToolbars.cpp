/*
 * Lays out two stacked toolbars and picks how the commands and navigator actions are spread over
 * them. It chooses from measured button widths: one row with captions, one row of icons, commands
 * and navigator on separate rows, or one crowded row. setActions stores the three action lists,
 * drops the cached widths and fills the crowded layout. arrange then measures once and compares
 * the window width with the summed button widths plus the row overhead from rowWidth. It refills
 * only when the mode changes or after setActions; fill clears both bars first, so the same QAction
 * objects move between rows and are never added twice.
 */
#include "windows/data/ui/DataToolbars.h"

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 16;
// Added once per row in rowWidth.
constexpr int kSlack = 4;  // pixels kept free so that a row that just fits gets no chevron

// Every bar starts icon-only; showCaptions later switches individual command buttons to text
// beside icon.
QToolBar* makeBar(QWidget* parent, const char* name) {
  auto* bar = new QToolBar(parent);
  bar->setObjectName(QString::fromLatin1(name));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(kIconSize, kIconSize));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  return bar;
}

// Actions with a menu (Export) open it on a click.
void instantMenus(QToolBar* bar) {
  // Called after each fill, because clearing and re-adding actions gives the bar fresh tool button
  // widgets in the default popup mode.
  for (QAction* a : bar->actions())
    if (a->menu())
      if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(a))) b->setPopupMode(QToolButton::InstantPopup);
}

}  // namespace

TDataToolbars::TDataToolbars(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  commands_ = makeBar(this, "tbCommands");
  navigator_ = makeBar(this, "tbNavigator");
  layout->addWidget(commands_);
  layout->addWidget(navigator_);
  // Shown again only when fill picks TwoRows.
  navigator_->hide();
}

void TDataToolbars::setActions(QList<QAction*> lead, QList<QAction*> navigator, QList<QAction*> tail) {
  lead_ = std::move(lead);
  nav_ = std::move(navigator);
  tail_ = std::move(tail);
  // Clearing both flags makes the next arrange remeasure the new actions and refill even when the
  // mode it picks equals the one already shown.
  measured_ = false;
  arranged_ = false;
  // The crowded layout stands until the first arrange call chooses a mode.
  fill(TMode::Small);
}

void TDataToolbars::addGroup(QToolBar* bar, const QList<QAction*>& actions, bool separatorFirst) {
  if (actions.isEmpty()) return;
  // A separator goes in only after existing items, so an empty lead list leaves no leading
  // separator. Null entries inside a group become separators too, which is how the navigator's
  // groups are divided.
  if (separatorFirst && !bar->actions().isEmpty()) bar->addSeparator();
  for (QAction* a : actions) {
    if (a) bar->addAction(a);
    else bar->addSeparator();
  }
}

// In TwoRows lead and tail share the commands bar and the navigator gets its own bar. Every other
// mode puts lead, navigator and tail on the commands bar in that order. OneRowIcons and Small fill
// identically; in Small the row is simply wider than the window and the toolbar's overflow takes
// the rest.
void TDataToolbars::fill(TMode mode) {
  commands_->clear();
  navigator_->clear();
  const bool text = mode == TMode::OneRowText;
  if (mode == TMode::TwoRows) {
    addGroup(commands_, lead_, false);
    addGroup(commands_, tail_, true);
    addGroup(navigator_, nav_, false);
  } else {
    addGroup(commands_, lead_, false);
    addGroup(commands_, nav_, true);
    addGroup(commands_, tail_, true);
  }
  // Captions are on only for OneRowText here; arrange may turn them on again afterwards for
  // TwoRows.
  showCaptions(text);
  instantMenus(commands_);
  navigator_->setVisible(mode == TMode::TwoRows);
  mode_ = mode;
}

// Example: 10 buttons and 3 separators cost 2 × margin + 3 × separator extent + 12 × spacing + 4.
// The commands bar's style metrics serve for both rows.
int TDataToolbars::rowWidth(int buttons, int separators) const {
  QStyle* st = commands_->style();
  const int spacing = st->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, commands_);
  const int margin = st->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, commands_) +
                     st->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, commands_);
  const int separator = st->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, commands_);
  // Gaps fall between items, buttons and separators together, and the clamp keeps an empty row
  // from getting a negative count.
  return 2 * margin + separators * separator + std::max(0, buttons + separators - 1) * spacing + kSlack;
}

void TDataToolbars::measure() {
  // Buttons made the way the toolbar makes them, measured in both styles.
  auto width = [this](QAction* a, Qt::ToolButtonStyle style) {
    // Parented to the commands bar so its style and font, and hence its size hint, match the real
    // buttons.
    QToolButton probe(commands_);
    probe.setAutoRaise(true);
    probe.setIconSize(QSize(kIconSize, kIconSize));
    probe.setDefaultAction(a);
    probe.setToolButtonStyle(style);
    // Made like the bar's own button, which instantMenus switches to instant popup.
    if (a->menu()) probe.setPopupMode(QToolButton::InstantPopup);
    return probe.sizeHint().width();
  };
  // The navigator loop skips null entries, since those are separators and rowWidth accounts for
  // them.
  commandsText_ = commandsIcons_ = navigatorWidth_ = 0;
  // Only the commands are measured with captions, because the navigator is always shown as icons.
  for (QAction* a : lead_ + tail_) {
    commandsText_ += width(a, Qt::ToolButtonTextBesideIcon);
    commandsIcons_ += width(a, Qt::ToolButtonIconOnly);
  }
  for (QAction* a : nav_)
    if (a) navigatorWidth_ += width(a, Qt::ToolButtonIconOnly);
  measured_ = true;
}

// Example: captioned commands 400, icon commands 150, navigator 330, overhead 60. A width of 800
// fits 790, so OneRowText; a width of 600 fits 540, so OneRowIcons. A width of 500 gives TwoRows
// when the height is at least 240 and Small otherwise.
void TDataToolbars::arrange(const QSize& windowSize) {
  if (!measured_) measure();
  const int commandButtons = int(lead_.size() + tail_.size());
  // Null entries in the navigator list are its separators.
  const int navSeparators = int(nav_.count(nullptr));
  const int navButtons = int(nav_.size()) - navSeparators;
  // One row: lead | navigator | tail.
  const int oneRowSeparators = navSeparators + (lead_.isEmpty() ? 0 : 1) + (tail_.isEmpty() ? 0 : 1);
  const int oneRowGaps = rowWidth(commandButtons + navButtons, oneRowSeparators);
  const int width = windowSize.width();
  TMode mode = TMode::Small;
  if (width >= commandsText_ + navigatorWidth_ + oneRowGaps) mode = TMode::OneRowText;
  else if (width >= commandsIcons_ + navigatorWidth_ + oneRowGaps) mode = TMode::OneRowIcons;
  else if (windowSize.height() >= kTwoRowsMinHeight) mode = TMode::TwoRows;
  // Refilling only on a change keeps buttons from being recreated on every resize. In TwoRows the
  // captions are still rechecked on every call, against the commands row alone with one separator
  // between lead and tail.
  if (!arranged_ || mode != mode_) {
    fill(mode);
    arranged_ = true;
  }
  // With two rows, the commands' row shows the captions when they fit.
  if (mode == TMode::TwoRows) showCaptions(width >= commandsText_ + rowWidth(commandButtons, 1));
}

// Only lead and tail buttons are touched; widgetForAction gives no tool button for actions not on
// the commands bar, so those are skipped.
void TDataToolbars::showCaptions(bool on) {
  for (QAction* a : lead_ + tail_)
    if (auto* b = qobject_cast<QToolButton*>(commands_->widgetForAction(a)))
      b->setToolButtonStyle(on ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

// Actions pushed into the toolbar's overflow still belong to the bar, so they are listed here as
// well.
QList<QAction*> TDataToolbars::reachableActions() const {
  QList<QAction*> list;
  for (QToolBar* bar : {commands_, navigator_})
    for (QAction* a : bar->actions())
      if (!a->isSeparator()) list << a;
  return list;
}
