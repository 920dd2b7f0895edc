/*
 * Builds a Qt::Popup frame listing one column's values as checkable items. Each item keeps the raw
 * value in Qt::UserRole and shows the empty value as kBlanks in italics. Items start checked from
 * the current condition, and the search box hides items that don't match. OK turns the checked raw
 * values into a TFilterCondition through condition() and emits conditionChosen, or cleared when
 * nothing is checked. Clear and Custom emit their own signals; every path closes the popup, and
 * WA_DeleteOnClose then deletes it.
 */
#include "windows/data/ui/FilterPopup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// A click anywhere on a value checks or unchecks it, not only a click on its box.
class TToggleOnClick : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Handles only a left-button release inside the row of a checkable item; returning setData's
  // result consumes the event, so the base class doesn't toggle it a second time.
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
    if (event->type() == QEvent::MouseButtonRelease && index.flags().testFlag(Qt::ItemIsUserCheckable) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
        option.rect.contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
      // Anything but Checked counts as unchecked, so a partially checked item becomes checked.
      const bool on = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
      return model->setData(index, on ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  }
};

}  // namespace

// Display text only; the item's UserRole value stays the empty string, and that is what conditions
// and setChecked use.
const QString TFilterPopup::kBlanks = QStringLiteral("(Blanks)");

TFilterPopup::TFilterPopup(const QString& column, const QStringList& values, const TFilterCondition* current,
                           QWidget* parent)
    : QFrame(parent, Qt::Popup), column_(column) {
  // Any close, including a click outside the popup, deletes the frame.
  setAttribute(Qt::WA_DeleteOnClose);
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);
  auto* title = new QLabel(QStringLiteral("Filter on ") + column, this);
  QFont f = title->font();
  f.setBold(true);
  title->setFont(f);
  layout->addWidget(title);
  search_ = new QLineEdit(this);
  search_->setPlaceholderText(QStringLiteral("Search values"));
  search_->setClearButtonEnabled(true);
  layout->addWidget(search_);
  list_ = new QListWidget(this);
  list_->setUniformItemSizes(true);
  list_->setItemDelegate(new TToggleOnClick(list_));
  QStringList picked;
  // Only InList and Equals pre-check values; any other operator opens with nothing checked,
  // (Blanks) included.
  if (current && current->op == TFilterOp::InList) picked = current->values;
  if (current && current->op == TFilterOp::Equals) picked << current->value;
  for (const QString& v : values) {
    // Search works on this display text, so typing "blank" finds the empty value.
    auto* item = new QListWidgetItem(v.isEmpty() ? kBlanks : v, list_);
    item->setData(Qt::UserRole, v);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(picked.contains(v) ? Qt::Checked : Qt::Unchecked);
    if (v.isEmpty()) {
      QFont i = item->font();
      i.setItalic(true);
      item->setFont(i);
    }
  }
  layout->addWidget(list_, 1);
  auto* buttons = new QHBoxLayout;
  auto* custom = new QPushButton(QStringLiteral("Custom..."), this);
  auto* clear = new QPushButton(QStringLiteral("Clear"), this);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  buttons->addWidget(custom);
  buttons->addWidget(clear);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  // As high as its values need, up to fourteen rows (a few values make a short list).
  const int rowHeight = list_->count() > 0 ? list_->sizeHintForRow(0) : fontMetrics().height() + 4;
  // The list is never shorter than three rows nor taller than fourteen. Example: 2 values give
  // room for 3 rows, and 40 values give 14 rows with a scroll bar. With no values, the row height
  // comes from the font height plus 4.
  list_->setFixedHeight(std::clamp(int(list_->count()), 3, 14) * rowHeight + 2 * list_->frameWidth() + 2);
  // The width is fixed at 260 and the height follows the layout.
  resize(260, sizeHint().height());

  connect(search_, &QLineEdit::textChanged, this, &TFilterPopup::narrow);
  // Activating an item, for example with Enter, toggles it like a click.
  connect(list_, &QListWidget::itemActivated, this, [](QListWidgetItem* item) {
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(ok, &QPushButton::clicked, this, &TFilterPopup::accept);
  // Clear emits before closing while Custom closes first. close only schedules the deletion, so
  // the emit after it still runs on a live object.
  connect(clear, &QPushButton::clicked, this, [this] {
    emit cleared();
    close();
  });
  connect(custom, &QPushButton::clicked, this, [this] {
    close();
    emit customRequested();
  });
}

// An empty search shows every item; otherwise the match is a case-insensitive substring test on
// the display text.
void TFilterPopup::narrow(const QString& text) {
  for (int i = 0; i < list_->count(); ++i)
    list_->item(i)->setHidden(!text.isEmpty() && !list_->item(i)->text().contains(text, Qt::CaseInsensitive));
}

// Matches on the raw value, so the empty string addresses the (Blanks) item; every matching item
// is set.
void TFilterPopup::setChecked(const QString& value, bool checked) {
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->data(Qt::UserRole).toString() == value)
      list_->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// Hidden items count too, so narrowing the list never drops a checked value; the order is the
// list's order.
QStringList TFilterPopup::checkedValues() const {
  QStringList out;
  for (int i = 0; i < list_->count(); ++i)
    if (list_->item(i)->checkState() == Qt::Checked) out << list_->item(i)->data(Qt::UserRole).toString();
  return out;
}

// Example: only "A" checked gives Equals "A", and only (Blanks) gives IsEmpty. "A" and (Blanks)
// give InList with "A" and "", and nothing checked gives the default condition with an empty
// column.
TFilterCondition TFilterPopup::condition() const {
  TFilterCondition c;
  const QStringList values = checkedValues();
  if (values.isEmpty()) return c;
  c.column = column_;
  if (values.size() == 1) {
    c.op = values[0].isEmpty() ? TFilterOp::IsEmpty : TFilterOp::Equals;
    c.value = values[0];
  } else {
    c.op = TFilterOp::InList;
    c.values = values;
  }
  return c;
}

// An empty column name is the sign that nothing was checked.
void TFilterPopup::accept() {
  const TFilterCondition c = condition();
  if (c.column.isEmpty()) emit cleared();
  else emit conditionChosen(c);
  close();
}
