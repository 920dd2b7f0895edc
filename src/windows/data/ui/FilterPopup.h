#pragma once
// The drop-down of a column's filter: the column's values with check boxes (a search box
// narrows the list), "(Blanks)" for the empty value, and the buttons "Custom...", "Clear" and
// "OK". OK turns the checked values into the column's condition (one value: equals; several:
// in the set); Clear removes the column's condition.
#include "grid/RowFilter.h"

#include <QFrame>

class QLineEdit;
class QListWidget;
class QPushButton;

class TFilterPopup : public QFrame {
  Q_OBJECT
public:
  static const QString kBlanks;  // "(Blanks)"

  TFilterPopup(const QString& column, const QStringList& values, const TFilterCondition* current,
               QWidget* parent = nullptr);

  QListWidget* list() const { return list_; }
  QLineEdit* search() const { return search_; }
  // Checks or unchecks one value (tests and the "select all" box).
  void setChecked(const QString& value, bool checked);
  QStringList checkedValues() const;
  // The condition for the checked values; an empty column name when nothing is checked.
  TFilterCondition condition() const;
  // OK: emits conditionChosen (or cleared when nothing is checked) and closes.
  void accept();

signals:
  void conditionChosen(const TFilterCondition& condition);
  void cleared();
  void customRequested();

private:
  void narrow(const QString& text);

  QString column_;
  QLineEdit* search_ = nullptr;
  QListWidget* list_ = nullptr;
};
