#include "windows/data/ui/frmBlob.h"

#include "app/AtomicFile.h"
#include "app/Prompt.h"
#include "grid/TableDataModel.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTextDocument>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QLabel* picturePage(QTabWidget* tabs, const QString& title) {
  auto* scroll = new QScrollArea(tabs);
  scroll->setWidgetResizable(true);
  scroll->setAlignment(Qt::AlignCenter);
  auto* label = new QLabel(scroll);
  label->setAlignment(Qt::AlignCenter);
  label->setContextMenuPolicy(Qt::CustomContextMenu);
  scroll->setWidget(label);
  tabs->addTab(scroll, title);
  return label;
}

QByteArray imageFormat(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  return QImageReader(&buffer).format();
}

}  // namespace

TfrmBlob::TfrmBlob(TTableDataModel& model, int row, int column, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      model_(model), row_(row), column_(column) {
  setObjectName(QStringLiteral("frmBlob"));
  setWindowTitle(QStringLiteral("BLOB"));
  editable_ = model.editing() && !model.query()->field(column).orgName.isEmpty();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  pcBlob = new QTabWidget(this);
  memo = new QPlainTextEdit(pcBlob);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setReadOnly(!editable_);
  memo->installEventFilter(this);
  pcBlob->addTab(memo, QStringLiteral("Memo"));
  pcImage = new QTabWidget(pcBlob);
  jpegImage = picturePage(pcImage, QStringLiteral("JPEG"));
  bitmapImage = picturePage(pcImage, QStringLiteral("Bitmap"));
  iconImage = picturePage(pcImage, QStringLiteral("Icon"));
  metafileImage = picturePage(pcImage, QStringLiteral("Metafile"));
  pcBlob->addTab(pcImage, QStringLiteral("Image"));
  layout->addWidget(pcBlob);
  for (QLabel* l : {jpegImage, bitmapImage})
    connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& pos) { pictureMenu(l, pos); });

  showBytes(model.cellBytes(row, column));
  pcBlob->setCurrentIndex(0);
  resize(640, 480);
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmBlob::showBytes(const QByteArray& bytes) {
  const bool blob = model_.isBlobColumn(column_);
  memo->setPlainText(blob ? QString::fromUtf8(bytes) : model_.cellText(row_, column_));
  memo->document()->setModified(false);
  const QByteArray format = imageFormat(bytes);
  QImage image;
  if (!format.isEmpty()) image.loadFromData(bytes, format.constData());
  const bool jpeg = format == "jpeg" || format == "jpg";
  jpegImage->setPixmap(jpeg && !image.isNull() ? QPixmap::fromImage(image) : QPixmap());
  bitmapImage->setPixmap(!jpeg && !image.isNull() ? QPixmap::fromImage(image) : QPixmap());
  if (!image.isNull()) pcImage->setCurrentIndex(jpeg ? 0 : 1);
}

bool TfrmBlob::postMemo() {
  // Only what the user typed goes back: the memo's plain text is not always the stored value
  // byte for byte (line breaks, no-break spaces, binary content), so an untouched memo is
  // never written.
  if (!editable_ || !memo->document()->isModified()) return true;
  memo->document()->setModified(false);
  return postBytes(memo->toPlainText().toUtf8());
}

bool TfrmBlob::postBytes(const QByteArray& bytes) {
  // A refused post is reported by the data window (the server's message); the change stays
  // pending in the grid row.
  if (!editable_) return false;
  return model_.setCellBytes(row_, column_, bytes) && model_.postPending();
}

void TfrmBlob::loadPicture() {
  if (!editable_) return;
  TFileRequest r;
  r.title = QStringLiteral("Load picture");
  r.filter = QStringLiteral("Pictures (*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif|All files (*.*)|*.*");
  const QString path = prompter().openFile(r);
  if (path.isEmpty()) return;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + f.errorString());
    return;
  }
  const QByteArray bytes = f.readAll();
  if (postBytes(bytes)) showBytes(bytes);
}

void TfrmBlob::savePicture() {
  const QByteArray bytes = model_.cellBytes(row_, column_);
  if (bytes.isEmpty()) return;
  TFileRequest r;
  r.title = QStringLiteral("Save picture");
  const QByteArray format = imageFormat(bytes);
  r.defaultExt = format.isEmpty() ? QStringLiteral("bin") : QString::fromLatin1(format);
  r.filter = QStringLiteral("All files (*.*)|*.*");
  const QString path = prompter().saveFile(r);
  if (path.isEmpty()) return;
  QString error;
  if (!WriteFileAtomically(path, bytes, &error)) ShowError(QStringLiteral("ERROR!\r\n\r\n") + error);
}

void TfrmBlob::pictureMenu(QLabel* label, const QPoint& pos) {
  QMenu menu(this);
  QAction* load = menu.addAction(QStringLiteral("Load..."));
  load->setEnabled(editable_);
  QAction* save = menu.addAction(QStringLiteral("Save as..."));
  save->setEnabled(!model_.cellBytes(row_, column_).isEmpty());
  QAction* clear = menu.addAction(QStringLiteral("Clear"));
  clear->setEnabled(editable_);
  QAction* chosen = menu.exec(label->mapToGlobal(pos));
  if (chosen == load) loadPicture();
  else if (chosen == save) savePicture();
  else if (chosen == clear && postBytes(QByteArray())) showBytes(QByteArray());
}

bool TfrmBlob::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo && event->type() == QEvent::FocusOut) postMemo();
  return QDialog::eventFilter(watched, event);
}

void TfrmBlob::done(int result) {
  postMemo();
  QDialog::done(result);
}
