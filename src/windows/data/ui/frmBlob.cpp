/*
 * Shows one cell of a TTableDataModel in a dialog with Memo, Image and Hex tabs, a content label
 * and save/load buttons. The constructor sets editable_ from the model's editing state and the
 * field's orgName; showBytes then fills every page from the cell's bytes and chooses the opening
 * tab. Every change goes back through postBytes, which sets the cell bytes and posts the pending
 * row. Memo edits are posted on focus-out and when the dialog ends, and only if the user changed
 * them. Loading a file or clearing a picture posts first and redraws with showBytes only after the
 * post succeeds.
 */
#include "windows/data/ui/frmBlob.h"

#include "app/AtomicFile.h"
#include "app/Prompt.h"
#include "grid/TableDataModel.h"
#include "windows/data/BlobContent.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QTextDocument>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Each picture page is a scroll area around a centred, resizable label. Only the JPEG and Bitmap
// labels get their context menu connected.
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

QString SizeText(qsizetype bytes) {
  // Example: 1 gives "1 byte" and 2048 gives "2,048 bytes" in an English locale.
  return QLocale().toString(qlonglong(bytes)) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
}

}  // namespace

TfrmBlob::TfrmBlob(TTableDataModel& model, int row, int column, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      model_(model), row_(row), column_(column) {
  setObjectName(QStringLiteral("frmBlob"));
  setWindowTitle(QStringLiteral("BLOB"));
  // A field without an original column name is never editable, even while the data window is
  // editing.
  editable_ = model.editing() && !model.query()->field(column).orgName.isEmpty();
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  pcBlob = new QTabWidget(this);
  memo = new QPlainTextEdit(pcBlob);
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setReadOnly(!editable_);
  // The filter lets eventFilter post memo edits when the memo loses focus.
  memo->installEventFilter(this);
  pcBlob->addTab(memo, QStringLiteral("Memo"));
  pcImage = new QTabWidget(pcBlob);
  jpegImage = picturePage(pcImage, QStringLiteral("JPEG"));
  bitmapImage = picturePage(pcImage, QStringLiteral("Bitmap"));
  iconImage = picturePage(pcImage, QStringLiteral("Icon"));
  metafileImage = picturePage(pcImage, QStringLiteral("Metafile"));
  pcBlob->addTab(pcImage, QStringLiteral("Image"));
  hex = new QPlainTextEdit(pcBlob);
  hex->setReadOnly(true);
  hex->setLineWrapMode(QPlainTextEdit::NoWrap);
  hex->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  pcBlob->addTab(hex, QStringLiteral("Hex"));
  layout->addWidget(pcBlob);

  auto* buttons = new QHBoxLayout;
  lblContent = new QLabel(this);
  lblContent->setObjectName(QStringLiteral("lblContent"));
  buttons->addWidget(lblContent, 1);
  btnSave = new QPushButton(QStringLiteral("Save to file..."), this);
  btnLoad = new QPushButton(QStringLiteral("Load from file..."), this);
  auto* btnClose = new QPushButton(QStringLiteral("Close"), this);
  btnLoad->setEnabled(editable_);
  if (!editable_) btnLoad->setToolTip(QStringLiteral("Turn Edit on in the data window to load a file into the cell"));
  for (QPushButton* b : {btnSave, btnLoad, btnClose}) {
    // Off, so Enter does not fire Save, Load or Close as the dialog's default button.
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(btnSave, &QPushButton::clicked, this, &TfrmBlob::saveToFile);
  connect(btnLoad, &QPushButton::clicked, this, &TfrmBlob::loadFromFile);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
  for (QLabel* l : {jpegImage, bitmapImage})
    connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& pos) { pictureMenu(l, pos); });

  showBytes(model.cellBytes(row, column));
  resize(640, 480);
  // Centred on the primary screen, when one is reported.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

void TfrmBlob::showBytes(const QByteArray& bytes) {
  // Non-BLOB columns show the model's cell text in the memo instead of the decoded bytes; the hex
  // page always lists the raw bytes.
  const bool blob = model_.isBlobColumn(column_);
  const bool null = model_.isNullCell(row_, column_);
  memo->setPlainText(blob ? QString::fromUtf8(bytes) : model_.cellText(row_, column_));
  // Cleared after filling, so text placed here by code is never posted back by postMemo.
  memo->document()->setModified(false);
  hex->setPlainText(HexListing(bytes));

  const TImageKind kind = ImageKindOf(bytes);
  QImage image;
  // The format name comes from the detected kind; when decoding fails, image stays null.
  if (kind != TImageKind::None) image.loadFromData(bytes, ImageKindName(kind).toLatin1().constData());
  const bool jpeg = kind == TImageKind::Jpeg;
  // JPEG data goes to the JPEG page and every other detected kind to the Bitmap page; showBytes
  // never fills the Icon and Metafile pages.
  QLabel* page = jpeg ? jpegImage : bitmapImage;
  // Both labels are cleared so an earlier picture doesn't linger after loading or clearing.
  jpegImage->clear();
  bitmapImage->clear();
  if (!image.isNull()) page->setPixmap(QPixmap::fromImage(image));
  else if (kind != TImageKind::None) page->setText(QStringLiteral("The picture cannot be shown: its data is damaged or cut short."));
  // The image sub-tab changes only when the bytes were recognised as a picture.
  if (kind != TImageKind::None) pcImage->setCurrentIndex(jpeg ? 0 : 1);

  // The page that suits the bytes, and what they are.
  const TBlobPage opening = null ? TBlobPage::Memo : OpeningPage(bytes);
  // Tabs map as Memo 0, Image 1, Hex 2; a NULL cell always opens on Memo.
  pcBlob->setCurrentIndex(opening == TBlobPage::Image ? 1 : opening == TBlobPage::Hex ? 2 : 0);
  if (null) {
    lblContent->setText(QStringLiteral("NULL"));
  } else if (kind != TImageKind::None) {
    // Example label: "<kind> picture, 32 × 16, 1,234 bytes", or "<kind> picture (damaged), …" when
    // decoding failed.
    lblContent->setText(image.isNull() ? ImageKindName(kind) + QStringLiteral(" picture (damaged), ") + SizeText(bytes.size())
                                       : QStringLiteral("%1 picture, %2 × %3, ").arg(ImageKindName(kind)).arg(image.width()).arg(image.height()) +
                                             SizeText(bytes.size()));
  } else {
    lblContent->setText((opening == TBlobPage::Hex ? QStringLiteral("Binary data, ") : QStringLiteral("Text, ")) +
                        SizeText(bytes.size()));
  }
  // NULL cells have nothing to save; saveToFile checks this again.
  btnSave->setEnabled(!null);
}

// Returns true when there is nothing to post. The modified flag is cleared before posting, so a
// refused post is not retried on the next focus-out; the change then stays pending in the grid
// row.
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
  // postPending runs only when setCellBytes accepted the bytes.
  return model_.setCellBytes(row_, column_, bytes) && model_.postPending();
}

bool TfrmBlob::readFileIntoCell(const QString& title, const QString& filter) {
  if (!editable_) return false;
  TFileRequest r;
  r.title = title;
  r.filter = filter;
  // An empty path means the user cancelled the file dialog.
  const QString path = prompter().openFile(r);
  if (path.isEmpty()) return false;
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + f.errorString());
    return false;
  }
  QByteArray bytes = f.readAll();
  // readAll does not report failure itself, so the device's error is checked after it.
  if (f.error() != QFileDevice::NoError) {
    ShowError(QStringLiteral("ERROR!\r\n\r\n") + f.errorString());
    return false;
  }
  // An empty file gives an empty value, not NULL.
  if (bytes.isNull()) bytes = QByteArray("");
  // If the post is refused, the dialog keeps showing the old value.
  if (!postBytes(bytes)) return false;
  showBytes(bytes);
  return true;
}

void TfrmBlob::loadPicture() {
  // The filter is in "label|patterns" pairs, handed to the prompter unchanged.
  readFileIntoCell(QStringLiteral("Load picture"),
                   QStringLiteral("Pictures (*.jpg;*.jpeg;*.bmp;*.png;*.gif)|*.jpg;*.jpeg;*.bmp;*.png;*.gif|All files (*.*)|*.*"));
}

void TfrmBlob::loadFromFile() { readFileIntoCell(QStringLiteral("Load from file"), QStringLiteral("All files (*.*)|*.*")); }

void TfrmBlob::writeFile(const QString& title, const QString& defaultExt) {
  // Saves the model's current bytes, not the memo's text.
  const QByteArray bytes = model_.cellBytes(row_, column_);
  TFileRequest r;
  r.title = title;
  r.defaultExt = defaultExt;
  r.filter = QStringLiteral("All files (*.*)|*.*");
  const QString path = prompter().saveFile(r);
  if (path.isEmpty()) return;
  QString error;
  // On failure the writer's error text is shown.
  if (!WriteFileAtomically(path, bytes, &error)) ShowError(QStringLiteral("ERROR!\r\n\r\n") + error);
}

void TfrmBlob::savePicture() {
  const QByteArray bytes = model_.cellBytes(row_, column_);
  // An empty cell gives nothing to save, and no dialog opens.
  if (bytes.isEmpty()) return;
  // The default extension is the lowercased picture kind, or "bin" when the bytes are not a
  // recognised picture.
  const QString kind = ImageKindName(ImageKindOf(bytes)).toLower();
  writeFile(QStringLiteral("Save picture"), kind.isEmpty() ? QStringLiteral("bin") : kind);
}

void TfrmBlob::saveToFile() {
  // A NULL cell gives no file and no dialog.
  if (model_.isNullCell(row_, column_)) return;
  const QByteArray bytes = model_.cellBytes(row_, column_);
  const QString kind = ImageKindName(ImageKindOf(bytes)).toLower();
  // The default extension is the picture kind, else "bin" for data that looks binary, else "txt".
  writeFile(QStringLiteral("Save to file"),
            !kind.isEmpty() ? kind : LooksBinary(bytes) ? QStringLiteral("bin") : QStringLiteral("txt"));
}

// Load and Clear need editable_, and Save needs non-empty bytes. Clear redraws the pages only
// after its post succeeds.
void TfrmBlob::pictureMenu(QLabel* label, const QPoint& pos) {
  QMenu menu(this);
  QAction* load = menu.addAction(QStringLiteral("Load..."));
  load->setEnabled(editable_);
  QAction* save = menu.addAction(QStringLiteral("Save as..."));
  save->setEnabled(!model_.cellBytes(row_, column_).isEmpty());
  QAction* clear = menu.addAction(QStringLiteral("Clear"));
  clear->setEnabled(editable_);
  // exec blocks until the menu closes; a dismissed menu returns null, which matches no action.
  QAction* chosen = menu.exec(label->mapToGlobal(pos));
  if (chosen == load) loadPicture();
  else if (chosen == save) savePicture();
  else if (chosen == clear && postBytes(QByteArray())) showBytes(QByteArray());
}

bool TfrmBlob::eventFilter(QObject* watched, QEvent* event) {
  // The base class result is returned, so focus-out still reaches the memo.
  if (watched == memo && event->type() == QEvent::FocusOut) postMemo();
  return QDialog::eventFilter(watched, event);
}

// Close, Escape and the title-bar button all end here through reject, so a typed change is posted
// before the dialog goes.
void TfrmBlob::done(int result) {
  postMemo();
  QDialog::done(result);
}
