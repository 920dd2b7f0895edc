#pragma once
// "Tab delimited text import": the table's columns (mdFields: "Field name", "Column",
// ", -> .") in an editable grid beside the file's first line ("Columns in a file:"), Clear,
// "skip first row" and "Import data!", which runs the import under the wait window and tells
// how it ended.
#include <QDialog>

class QCheckBox;
class QListWidget;
class QPushButton;
class QTableWidget;
class TTabImport;

class TfrmTabImport : public QDialog {
  Q_OBJECT
public:
  TfrmTabImport(TTabImport& import, QWidget* parent = nullptr);

  void btnClearClick();
  void btnImportClick();

  QTableWidget* mdFields;
  QListWidget* lbFileColumns;
  QPushButton* btnClear;
  QPushButton* btnImport;
  QCheckBox* cbSkipFirstRow;

private:
  void fillGrid();
  void readGrid();
  TTabImport& import_;
};
