#pragma once
// The report designer (modal): the page and its bands to scale, the report data's columns to drag
// into a band, the Text and Line tools, "Add all fields", the page setup and band heights, the
// selected text's font, size, bold, italic, alignment and frame; Undo, Preview, Save (Ctrl+S).
// Closing with unsaved changes asks whether to save them.
#include "windows/reports/ReportDesign.h"
#include "windows/reports/ReportTemplate.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class TPrompter;
class TReportData;

namespace Reports {

class TReportDesignCanvas;

class TfrmReportDesign : public QDialog {
  Q_OBJECT
public:
  TfrmReportDesign(const TReportTemplate& tpl, const QString& templateFile, const QString& reportName,
                   const TReportData& data, TPrompter& prompter, QWidget* parent = nullptr);
  ~TfrmReportDesign() override;

  const TReportTemplate& reportTemplate() const { return tpl_; }
  bool modified() const { return tpl_ != saved_; }
  TReportDesignCanvas* canvas() const { return canvas_; }
  QListWidget* fieldList() const { return fields_; }
  // Writes the template; false (after the message) when it could not be written.
  bool save();
  void undo();
  void addAllFields();
  void deleteSelection();
  // Page setup: size by name ("A4", "Letter", ...), orientation and margins in mm; false when
  // the bands would not fit the page (a message says so).
  bool setPage(const QString& size, bool landscape, double left, double top, double right, double bottom);
  void setBandHeight(TBandKind kind, double mm);
  // Sets the selected texts' properties (the panel's fields call these).
  void setSelectedText(const QString& text);
  void setSelectedFont(const QString& family, double size, bool bold, bool italic);
  void setSelectedAlign(THAlign align);
  void setSelectedFrame(bool frame);

  QAction* acSave = nullptr;
  QAction* acUndo = nullptr;
  QAction* acSelect = nullptr;
  QAction* acText = nullptr;
  QAction* acLine = nullptr;
  QAction* acAddAllFields = nullptr;
  QAction* acDelete = nullptr;
  QAction* acPreview = nullptr;

  void done(int result) override;

private:
  void buildPanels(QWidget* side);
  void remember(const QString& key = {});
  void afterChange();
  void refreshPanels();
  void preview();
  template <typename F>
  void changeSelected(const QString& key, F change);

  TReportTemplate tpl_, saved_;
  QString file_, reportName_;
  const TReportData& data_;
  TPrompter& prompter_;
  QStringList columns_;
  TUndoList undo_;
  TReportDesignCanvas* canvas_ = nullptr;
  QListWidget* fields_ = nullptr;
  QLabel* status_ = nullptr;
  // Page
  QComboBox* pageSize_ = nullptr;
  QComboBox* orientation_ = nullptr;
  std::array<QDoubleSpinBox*, 4> margins_{};
  // Bands
  std::array<QDoubleSpinBox*, kBandCount> bandHeights_{};
  // The selected object
  QGroupBox* objectBox_ = nullptr;
  QLineEdit* text_ = nullptr;
  QFontComboBox* font_ = nullptr;
  QDoubleSpinBox* fontSize_ = nullptr;
  QCheckBox* bold_ = nullptr;
  QCheckBox* italic_ = nullptr;
  QCheckBox* frame_ = nullptr;
  QComboBox* align_ = nullptr;
  QDoubleSpinBox* lineWidth_ = nullptr;
};

}  // namespace Reports
