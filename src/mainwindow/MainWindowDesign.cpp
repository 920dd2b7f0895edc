// The main window's designer commands: New DB design and Open DB design.
#include "app/Paths.h"
#include "app/Prompt.h"
#include "mainwindow/frmMain.h"
#include "designer/DesignFiles.h"
#include "designer/DesignPasswords.h"
#include "designer/ui/DesignerDialogs.h"
#include "designer/ui/frmDBDesigner.h"
#include "tree/TreeOps.h"

#include <QFileInfo>
#include <QMimeData>
#include <QTreeView>

namespace {

// designer stays null when OpenDesignWindow does not run the factory. Callers then neither set up
// nor load a design.
TfrmDBDesigner* OpenDesigner(TfrmMain& main, const QString& caption) {
  TfrmDBDesigner* designer = nullptr;
  main.OpenDesignWindow(caption, [&]() -> TObjectWindow* {
    designer = new TfrmDBDesigner(main.state());
    return designer;
  });
  if (!designer) return nullptr;
  QTreeView* tree = main.tvMain;
  TMainState* state = &main.state();
  // A drop carries the dragged item's path; the tree's current item is that item (a path is
  // cut at dots, so a table named with a dot is found through the tree itself).
  designer->setDraggedItemResolver([tree, state](const QMimeData* mime) -> TTreeItem* {
    const QString path = QString::fromUtf8(mime->data(QLatin1String(TfrmDBDesigner::kNodeMime)));
    if (tree && tree->currentIndex().isValid()) {
      TTreeItem* current = state->tree().itemAt(tree->currentIndex());
      if (current && NodePath(current) == path) return current;
    }
    return FindNodeByPath(state->tree(), path);
  });
  return designer;
}

}  // namespace

void TfrmMain::acNewDBDesignExecute() {
  std::unique_ptr<TfrmConnectionInput> dialog(NewDBDesignInput(this));
  if (RunDesignerDialog(*dialog) != QDialog::Accepted) return;
  // The dialog's values are copied into a fresh TDesign field by field; Password goes to Pass.
  const TConnectionValues v = dialog->values();
  TDesign d;
  d.Name = v.Name;
  d.Host = v.Host;
  d.Database = v.Database;
  d.User = v.User;
  d.Pass = v.Password;
  d.Port = v.Port;
  QString error;
  // The name is checked before any file is touched, so a bad name creates nothing.
  if (!IsValidDesignName(d.Name, &error)) {
    ShowError(QStringLiteral("Error!\r\n\r\n") + error);
    return;
  }
  // The design file is written before the window opens. Any result other than Created returns
  // without opening a designer.
  switch (CreateDesignFile(DesignsFolder(), d, &error, SavePasswordToKeyring)) {
    case TNewDesignResult::NoFolder: ShowError(QStringLiteral("Error! Can't create a folder!")); return;
    case TNewDesignResult::Exists: ShowError(QStringLiteral("Error! File allready exists!")); return;
    case TNewDesignResult::WriteFailed: ShowError(QStringLiteral("Error!\r\n\r\n") + error); return;
    case TNewDesignResult::Created: break;
  }
  if (TfrmDBDesigner* designer = OpenDesigner(*this, TfrmDBDesigner::CaptionFor(d.Name))) designer->setNewDesign(d);
}

void TfrmMain::acOpenDBDesignExecute() {
  TFileRequest request;
  request.title = QStringLiteral("Load DB Design");
  request.defaultExt = QStringLiteral("dbd");
  request.filter = QStringLiteral("Trellisa DB Design (*.dbd)|*.[dD][bB][dD]");
  request.startFolder = DesignsFolder();
  const QString file = prompter().openFile(request);
  if (file.isEmpty()) return;
  // The name is the file name less its last four characters, the ".dbd" extension: "shop.dbd"
  // gives "shop". std::min keeps a name shorter than four characters from being chopped past its
  // start.
  const QString name = QFileInfo(file).fileName().chopped(std::min<qsizetype>(4, QFileInfo(file).fileName().size()));
  if (TfrmDBDesigner* designer = OpenDesigner(*this, TfrmDBDesigner::CaptionFor(name))) designer->LoadDesignFile(file);
}
