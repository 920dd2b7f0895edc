#pragma once
// TfrmBlob: the BLOB viewer of a data window ("BLOB", centred on the screen, only a close
// box). Two pages: "Memo" shows the cell as text, "Image" holds the pages "JPEG", "Bitmap",
// "Icon" and "Metafile"; the JPEG page shows a JPEG picture stored in the cell, the Bitmap page
// any other picture format (BMP, PNG, GIF...); the icon and metafile pages stay empty. The memo
// and the pictures fill their pages.
//
// Changes go to the cell of the data window's current row and are posted at once (when the
// memo loses focus or the viewer closes, when a picture is loaded or cleared). They are
// allowed only while the window is editing; otherwise the viewer is read-only. A refused post
// shows the server's message and leaves the change pending in the grid row.
//
// The viewer opens on the page that suits the bytes (BlobContent.h): a picture on the Image
// page, other binary data on a third page, "Hex", with the bytes listed; text on the Memo
// page. Under the pages: what the cell holds, "Save to file..." (the bytes as they are) and,
// while editing, "Load from file..." (a file's bytes into the cell, posted as any edit).
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class TTableDataModel;

class TfrmBlob : public QDialog {
  Q_OBJECT
public:
  TfrmBlob(TTableDataModel& model, int row, int column, QWidget* owner);

  QTabWidget* pcBlob = nullptr;    // "Memo", "Image"
  QTabWidget* pcImage = nullptr;   // "JPEG", "Bitmap", "Icon", "Metafile"
  QPlainTextEdit* memo = nullptr;
  QLabel* jpegImage = nullptr;
  QLabel* bitmapImage = nullptr;
  QLabel* iconImage = nullptr;
  QLabel* metafileImage = nullptr;
  QPlainTextEdit* hex = nullptr;   // the "Hex" page
  QLabel* lblContent = nullptr;    // "PNG picture, 24 × 16, 311 bytes", "NULL", ...
  QPushButton* btnSave = nullptr;  // "Save to file..."
  QPushButton* btnLoad = nullptr;  // "Load from file..."

  bool editable() const { return editable_; }
  // Writes the memo's text to the cell when the user changed it, and posts it.
  bool postMemo();
  // Stores a picture's bytes in the cell (empty: NULL) and posts it.
  bool postBytes(const QByteArray& bytes);
  // The picture commands of the image pages (through the prompter's file dialogs).
  void loadPicture();
  void savePicture();
  // "Save to file..." and "Load from file...": any bytes, zero bytes too.
  void saveToFile();
  void loadFromFile();

  void done(int result) override;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void showBytes(const QByteArray& bytes);
  void writeFile(const QString& title, const QString& defaultExt);
  bool readFileIntoCell(const QString& title, const QString& filter);
  void pictureMenu(QLabel* label, const QPoint& pos);

  TTableDataModel& model_;
  int row_;
  int column_;
  bool editable_ = false;
};
