/*
 * Drives the designer window end to end. It covers tables dropped from the tree and read from the
 * test server, tables added through the connection dialog, links drawn with mouse events on the
 * view, and visibility flags. It also covers structure editing through its dialog, saving and
 * closing, damaged design files, the properties dialog, and picture and PDF export. Mouse and
 * DragOnCanvas send events to the view's viewport at canvas coordinates, and CellPoint locates
 * grid cells by probing the table item, so link tests work from field and column names. Dialogs
 * are answered through the fixture's queue, and messages are read back from the scripted prompter.
 */
#include "DesignerFixture.h"

#include "app/MemTableStream.h"
#include "designer/DesignFiles.h"
#include "designer/ui/frmDBTableStruct.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

// The order table exercises a reserved-word name, a column name with a space, a unique key, a
// two-column key with a prefix length and DESC, a full-text key and a timestamp with ON UPDATE.
// custXmers differs from cust_mers only where the underscore is.
const QStringList kShopTables = {
    "CREATE TABLE `order` (id INT PRIMARY KEY AUTO_INCREMENT, `a b` VARCHAR(20), code VARCHAR(40) NOT NULL, "
    "title TEXT, price DECIMAL(10,2) DEFAULT 1.50, "
    "changed TIMESTAMP NOT NULL DEFAULT current_timestamp() ON UPDATE current_timestamp(), "
    "UNIQUE KEY uq_code (code), KEY `a b idx` (`a b`), KEY `pre` (code(10), price DESC), FULLTEXT KEY ft (title)) "
    "ENGINE=InnoDB",
    "CREATE TABLE custXmers (id INT PRIMARY KEY) ENGINE=MyISAM",
};

// Sends a mouse event to the view's viewport at a canvas point.
void Mouse(TfrmDBDesigner& d, QEvent::Type type, QPointF scenePos, Qt::MouseButton button, Qt::MouseButtons buttons) {
  // The scene point is mapped into viewport coordinates, and the global position is derived from
  // those, so the view sees the event as if the mouse were there. sendEvent delivers it at once.
  QWidget* vp = d.view->viewport();
  const QPointF local = d.view->mapFromScene(scenePos);
  QMouseEvent e(type, local, vp->mapToGlobal(local), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(vp, &e);
}

void DragOnCanvas(TfrmDBDesigner& d, QPointF from, QPointF to) {
  // A press, then two moves with the left button held, the first only a few pixels from the press,
  // then a release at the target.
  Mouse(d, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  Mouse(d, QEvent::MouseMove, from + QPointF(8, 8), Qt::NoButton, Qt::LeftButton);
  Mouse(d, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  Mouse(d, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// The canvas point of a column's cell in a table (first row of that Field, that grid column).
QPointF CellPoint(TDesignTableItem* item, const QString& field, const QString& column) {
  // Scans the row's y line in 2-pixel steps across the table's width until cellAt names the wanted
  // grid column, then returns a point 3 pixels inside that cell. A null QPointF comes back if no
  // cell matches.
  const double y = item->rowY(field);
  for (double x = item->x() + 2; x < item->x() + item->table().TableW; x += 2)
    if (item->cellAt(item->mapFromScene(QPointF(x, y))).field == column) return QPointF(x + 3, y);
  return QPointF();
}

}  // namespace

TEST_F(DesignerFixture, DroppedTableTakesColumnsKeysExtraAndEngineFromTheServer) {
  freshDatabase(kShopTables);
  TTreeItem* order = tableItem("order");
  // The flag is set as a tree drag would leave it, so the check after the drop shows that the drop
  // clears it.
  state.TreeDragActive = true;
  ASSERT_TRUE(designer->DropTreeItem(order, QPointF(40, 50)));
  EXPECT_FALSE(state.TreeDragActive);
  EXPECT_TRUE(designer->modified());
  ASSERT_EQ(designer->design().Tables.size(), 1u);
  const TDesignTable& t = *designer->design().Tables[0];
  // The drop point becomes the table's position, and the first table gets identifier 1.
  EXPECT_EQ(QList<int>({t.TableX, t.TableY, t.TableIdentifier}), QList<int>({40, 50, 1}));
  EXPECT_EQ(t.TableStorage, "innodb");
  const TMemTable& rows = t.mdStruct;
  QStringList fields;
  for (const TMemField& f : rows.fields()) fields << f.name;
  // The two multi-column or unique indexes become Boolean fields named with their kind and name,
  // separated by two spaces. The full-text key adds no field, and Extra stays last.
  EXPECT_EQ(fields, QStringList({"RecId", "Order", "Field", "Type", "NULL", "Default", "Primary", "Key",
                                 "Complex_key  pre", "Unique_key  uq_code", "Extra"}));
  ASSERT_EQ(rows.rowCount(), 6);
  auto row = [&](const QString& f) { return rows.locate("Field", f); };
  // A plain key's name is stored as text in Key, with a leading space.
  EXPECT_EQ(rows.text(row("a b"), "Key"), " a b idx");
  EXPECT_TRUE(rows.boolean(row("id"), "Primary"));
  EXPECT_TRUE(rows.boolean(row("code"), "Complex_key  pre"));
  EXPECT_TRUE(rows.boolean(row("price"), "Complex_key  pre"));
  EXPECT_FALSE(rows.boolean(row("id"), "Complex_key  pre"));
  EXPECT_TRUE(rows.boolean(row("code"), "Unique_key  uq_code"));
  EXPECT_EQ(rows.text(row("id"), "Extra"), "auto_increment");
  // The Extra of changed is 29 characters, more than Extra's 20, which the save and reload below
  // must keep whole.
  EXPECT_EQ(rows.text(row("changed"), "Extra").size(), 29);
  EXPECT_EQ(rows.text(row("price"), "Default"), "1.50");
  EXPECT_EQ(rows.text(row("a b"), "Default"), "");

  // Saved and read back whole (Extra longer than its 20 characters).
  QString error;
  ASSERT_TRUE(designer->acSaveExecute());
  TDesign back;
  // The file name is the design's name, test, in the designs folder. Comparing the streamed tables
  // checks that every field and row survived the round trip.
  ASSERT_EQ(LoadDesign(DesignsFolder() + "test.dbd", back).outcome, TDesignLoadResult::Loaded);
  EXPECT_EQ(TMemTableStream::write(back.Tables[0]->mdStruct), TMemTableStream::write(rows));
  EXPECT_FALSE(designer->modified());
}

TEST_F(DesignerFixture, DropConnectionValuesAndConfirmation) {
  freshDatabase(kShopTables);
  TTreeItem* item = tableItem("custXmers");
  // TableProperties 2 with Confirm on makes the drop show the connection dialog, filled from the
  // tree's connection. The name typed there becomes the table's name, and the engine is read from
  // the server.
  designer->design().TableProperties = 2;
  designer->design().Confirm = true;
  TConnectionValues seen;
  dialogs.push_back([&](QDialog& d) {
    seen = static_cast<TfrmConnectionInput&>(d).values();
    static_cast<TfrmConnectionInput&>(d).edName->setText("renamed");
    return int(QDialog::Accepted);
  });
  ASSERT_TRUE(designer->DropTreeItem(item, QPointF(10, 10)));
  const TestServer& ts = TestServer::get();
  EXPECT_EQ(seen.Name, "custXmers");
  EXPECT_EQ(seen.Host, ts.host);
  EXPECT_EQ(seen.Database, kDb);
  EXPECT_EQ(seen.Port, QString::number(ts.port));
  EXPECT_EQ(designer->design().Tables[0]->TableName, "renamed");
  EXPECT_EQ(designer->design().Tables[0]->TableStorage, "myisam");

  // With TableProperties 1 the user shown is the design's. Rejecting the dialog makes the drop
  // fail and adds no table.
  designer->design().TableProperties = 1;
  dialogs.push_back([&](QDialog& d) {
    seen = static_cast<TfrmConnectionInput&>(d).values();
    return int(QDialog::Rejected);
  });
  EXPECT_FALSE(designer->DropTreeItem(item, QPointF(10, 10)));
  EXPECT_EQ(seen.Database, kDb);
  EXPECT_EQ(seen.User, designer->design().User);
  EXPECT_EQ(designer->design().Tables.size(), 1u);

  // Only table items count; a drop without the tree's node format is not taken.
  EXPECT_FALSE(designer->DropTreeItem(dbItem, QPointF(0, 0)));
  QMimeData text;
  text.setText("custXmers");
  EXPECT_FALSE(designer->acceptsDrop(&text));
}

TEST_F(DesignerFixture, AddTable) {
  freshDatabase(kShopTables);
  // Queues a connection dialog answer with a table name and, when given, a port text.
  auto answer = [this](const QString& name, const QString& port = {}) {
    dialogs.push_back([name, port](QDialog& d) {
      auto& input = static_cast<TfrmConnectionInput&>(d);
      input.edName->setText(name);
      if (!port.isEmpty()) input.edPort->setText(port);
      return int(QDialog::Accepted);
    });
  };
  // A name that already exists on the server is refused with a message. Nothing is added, and the
  // design stays unmodified.
  answer("custXmers");
  designer->acAddTableExecute();
  EXPECT_EQ(prompter.lastMessage(), QString("Table with name [custXmers] allready exists on host [%1] in database [%2]!")
                                        .arg(TestServer::get().host, kDb));
  EXPECT_TRUE(designer->design().Tables.empty());
  EXPECT_FALSE(designer->modified());

  answer("cust_mers");  // "_" matches itself only
  designer->acAddTableExecute();
  // The new table starts with one row and an Extra field, and the design is marked modified.
  ASSERT_EQ(designer->design().Tables.size(), 1u);
  const TDesignTable& t = *designer->design().Tables[0];
  EXPECT_EQ(t.mdStruct.rowCount(), 1);
  EXPECT_TRUE(t.mdStruct.hasField("Extra"));
  EXPECT_TRUE(designer->modified());

  prompter.clear();
  answer("far", "1");  // nothing listens there: told, and added all the same
  // The unreachable port gives exactly one error message, yet the table is still added, with the
  // next identifier, 2.
  designer->acAddTableExecute();
  ASSERT_EQ(prompter.messages().size(), 1);
  EXPECT_TRUE(prompter.lastMessage().startsWith("ERROR!\r\n\r\n"));
  EXPECT_EQ(designer->design().Tables.size(), 2u);
  EXPECT_EQ(designer->design().Tables[1]->TableIdentifier, 2);

  // A port that is not a number adds nothing, leaving two tables.
  answer("bad", "port");
  designer->acAddTableExecute();
  EXPECT_EQ(designer->design().Tables.size(), 2u);
}

TEST_F(DesignerFixture, LinkDragsOnTheCanvas) {
  // a spans x 20 to 220 and b spans 400 to 600, so a link from a to b is routed Right-to-Left: it
  // leaves at 220 and enters at 400.
  TDesignTableItem* a = designer->AddTable(MakeTable(1, "a", {"id", "b_id"}, QRect(20, 20, 200, 120)));
  TDesignTableItem* b = designer->AddTable(MakeTable(2, "b", {"id", "name"}, QRect(400, 60, 200, 120)));
  designer->show();

  // A drag from a.b_id onto b's Field cell "id" links them.
  DragOnCanvas(*designer, CellPoint(a, "b_id", "Type"), CellPoint(b, "id", "Field"));
  ASSERT_EQ(designer->design().Links.size(), 1);
  EXPECT_EQ(designer->design().Links[0], (TTableLink{1, "b_id", 2, "id"}));
  EXPECT_TRUE(designer->modified());
  const QPolygonF path = designer->linkPath(0);
  ASSERT_EQ(path.size(), 4);
  EXPECT_EQ(path[0], QPointF(220, a->rowY("b_id")));  // Right-to-Left
  EXPECT_EQ(path[3], QPointF(400, b->rowY("id")));

  // Onto a cell of another column: told; onto its own table: a beep; onto the canvas: nothing.
  DragOnCanvas(*designer, CellPoint(a, "id", "Field"), CellPoint(b, "name", "Type"));
  EXPECT_EQ(prompter.lastMessage(), "Please, drop the source field on the Field name column of the target table!");
  DragOnCanvas(*designer, CellPoint(a, "id", "Field"), CellPoint(a, "b_id", "Field"));
  EXPECT_EQ(prompter.beeps, 1);
  DragOnCanvas(*designer, CellPoint(a, "id", "Field"), QPointF(300, 600));
  EXPECT_EQ(designer->design().Links.size(), 1);

  // Moving a table by its title moves its links at once; the move is a change.
  designer->setModified(false);
  // The press at y 65 is 5 pixels below b's top edge of 60, on its title. The 200-pixel drag puts
  // TableY at 260, and the link's end moves with the row.
  DragOnCanvas(*designer, QPointF(500, 65), QPointF(500, 265));
  EXPECT_EQ(b->table().TableY, 260);
  EXPECT_EQ(designer->linkPath(0)[3], QPointF(400, b->rowY("id")));
  EXPECT_TRUE(designer->modified());

  // Move down of a's b_id row: the link follows the column to its new row.
  const double before = a->rowY("b_id");
  // Row 1 holds b_id with Order 2. Moving it up gives it Order 1, so it is drawn higher, and the
  // link's start follows to the new row y.
  a->setCurrentRow(1);
  designer->MoveUp(a);
  EXPECT_EQ(a->table().mdStruct.integer(1, "Order"), 1);
  EXPECT_LT(a->rowY("b_id"), before);
  EXPECT_EQ(designer->linkPath(0)[0].y(), a->rowY("b_id"));
}

TEST_F(DesignerFixture, TwoLinksAtOneSpotRemoveOneAndTheStatusTellsTheLink) {
  designer->AddTable(MakeTable(1, "a", {"id"}, QRect(20, 20, 200, 120)));
  designer->AddTable(MakeTable(2, "b", {"id"}, QRect(400, 20, 200, 120)));
  // The two links join the same tables on the same fields, so their paths overlap.
  designer->CreateLink(1, 2, "id");
  designer->CreateLink(1, 2, "id");
  designer->design().Links[1].TableField2 = "id";
  const QPolygonF p = designer->linkPath(0);
  // The midpoint of the middle segment lies on both links, and LinkAt reports the first, 0. A
  // point 30 pixels below is beyond the hit tolerance, so LinkAt gives -1.
  const QPointF onLink = (p[1] + p[2]) / 2;
  EXPECT_EQ(designer->LinkAt(onLink), 0);
  EXPECT_EQ(designer->LinkAt(onLink + QPointF(0, 30)), -1);
  designer->mouseOverCanvas(onLink);
  EXPECT_EQ(designer->stbLink->text(), "Link: id - id");
  designer->mouseOverCanvas(QPointF(5, 500));
  EXPECT_EQ(designer->stbLink->text(), "");

  // Opening the canvas menu on the link marks it and shows Remove link. The repaint in between
  // keeps the mark, so the trigger removes just one of the two links.
  designer->prepareCanvasMenu(onLink);
  EXPECT_EQ(designer->markedLink(), 0);
  EXPECT_TRUE(designer->acRemoveLink->isVisible());
  designer->DrawLinks();  // a repaint keeps the choice
  designer->acRemoveLink->trigger();
  EXPECT_EQ(designer->design().Links.size(), 1);
  designer->prepareCanvasMenu(QPointF(5, 500));
  EXPECT_FALSE(designer->acRemoveLink->isVisible());

  // Remove table: asked while confirmations are on; No keeps it.
  prompter.answer(TAnswer::No);
  // With confirmations on, the answer decides the outcome. No keeps table b; Yes removes it
  // together with the link that still refers to it, and its window can no longer be found.
  designer->RemoveTableAsked(designer->FindTableWindow(2));
  EXPECT_EQ(designer->design().Tables.size(), 2u);
  prompter.answer(TAnswer::Yes);
  designer->RemoveTableAsked(designer->FindTableWindow(2));
  EXPECT_EQ(prompter.questions().last(), "You are going to remove the table [b]!\r\n\r\nAre you sure?");
  EXPECT_EQ(designer->design().Tables.size(), 1u);
  EXPECT_TRUE(designer->design().Links.isEmpty());
  EXPECT_EQ(designer->FindTableWindow(2), nullptr);
}

TEST_F(DesignerFixture, VisibilityFlags) {
  TDesignTableItem* item = designer->AddTable(MakeTable(1, "a", {"id"}, QRect(0, 0, 300, 120)));
  item->table().mdStruct.addField("Complex_key  k", TMemFieldType::Boolean);
  item->table().mdStruct.addField("Unique_key  u", TMemFieldType::Boolean);
  struct Case { const char* vis; QStringList shown; };
  // Each flags string sets the visible grid columns, and Order is shown in every case. 11111111
  // shows seven columns for eight flags, and the short string 1 shows Order only.
  const Case cases[] = {
      {"11100000", {"Order", "Field", "Type"}},
      {"00000000", {"Order"}},
      {"1", {"Order"}},
      {"11111111", {"Order", "Field", "Type", "Primary", "Key", "Extra", "Complex_key  k", "Unique_key  u"}},
      {"00000110", {"Order", "Complex_key  k", "Unique_key  u"}},
  };
  for (const Case& c : cases) {
    item->table().SetVisText(c.vis);
    item->RebuildGrid();
    EXPECT_EQ(item->visibleFields(), c.shown) << c.vis;
  }
  designer->setModified(false);
  // The last case left 00000110. Toggling the Extra flag sets the eighth character, giving
  // 00000111, and counts as a change.
  designer->toggleTableFlag(item, kShowExtra);
  EXPECT_EQ(item->table().VisText(), "00000111");
  EXPECT_TRUE(designer->modified());
}

TEST_F(DesignerFixture, EditStructureWorksOnACopy) {
  TDesignTableItem* item = designer->AddTable(MakeTable(1, "a", {"id", "name"}, QRect(0, 0, 300, 120)));
  const TMemTable original = item->table().mdStruct;
  // Cancel after edits: nothing changes.
  dialogs.push_back([](QDialog& d) {
    auto& s = static_cast<TfrmDBTableStruct&>(d);
    EXPECT_EQ(s.windowTitle(), "Table structure - a");
    s.rows().setValue(0, "Type", "bigint");
    return int(QDialog::Rejected);
  });
  designer->EditStructure(item);
  EXPECT_EQ(item->table().mdStruct, original);
  EXPECT_FALSE(designer->modified());

  // Apply, more edits, Cancel: what was applied stays.
  dialogs.push_back([this](QDialog& d) {
    auto& s = static_cast<TfrmDBTableStruct&>(d);
    s.rows().setValue(0, "Type", "bigint");
    s.cbStorage->setCurrentText("InnoDB");
    s.acApplyExecute();
    s.rows().setValue(1, "Type", "text");
    // Pushed to the front so it answers the field dialog that acAddFieldExecute opens, ahead of
    // any handler still waiting in the queue.
    dialogs.push_front([](QDialog& f) {  // the field dialog of Insert
      auto& field = static_cast<TfrmField&>(f);
      field.edName->setText("added");
      field.edType->setText("int");
      field.edExtra->setText("after id");
      return int(QDialog::Accepted);
    });
    s.acAddFieldExecute();
    return int(QDialog::Rejected);
  });
  designer->EditStructure(item);
  // Only what Apply copied stays: row 0's bigint and the storage engine. Row 1 keeps int(11) and
  // the added column is gone, yet the design counts as modified.
  EXPECT_EQ(item->table().mdStruct.text(0, "Type"), "bigint");
  EXPECT_EQ(item->table().mdStruct.text(1, "Type"), "int(11)");
  EXPECT_EQ(item->table().mdStruct.rowCount(), 2);
  EXPECT_EQ(item->table().TableStorage, "InnoDB");
  EXPECT_TRUE(designer->modified());

  // Ok applies; the grid is rebuilt.
  dialogs.push_back([](QDialog& d) {
    auto& s = static_cast<TfrmDBTableStruct&>(d);
    s.setCurrentRow(1);
    s.acMoveUpExecute();
    s.acApplyExecute();
    return int(QDialog::Accepted);
  });
  designer->EditStructure(item);
  // Row 1, moved up and applied, takes Order 1. The single Field edit dialog recorded across the
  // test is the one opened by the Insert above.
  EXPECT_EQ(item->table().mdStruct.integer(1, "Order"), 1);
  EXPECT_EQ(dialogsShown.count("Field edit"), 1);
}

TEST_F(DesignerFixture, SavingClosingAndDamagedDesigns) {
  designer->AddTable(MakeTable(1, "a", {"id"}, QRect(0, 0, 200, 100)));
  // Marked modified so that CloseQuery asks; each answer is queued before the call it answers.
  designer->setModified(true);
  // Cancel keeps the window; No closes without saving; Yes saves.
  prompter.answer(TAnswer::Cancel);
  EXPECT_FALSE(designer->CloseQuery());
  EXPECT_EQ(prompter.questions().last(), "Do you want to save changes in [test] design?");
  prompter.answer(TAnswer::No);
  EXPECT_TRUE(designer->CloseQuery());
  EXPECT_FALSE(QFile::exists(DesignsFolder() + "test.dbd"));
  prompter.answer(TAnswer::Yes);
  EXPECT_TRUE(designer->CloseQuery());
  EXPECT_TRUE(QFile::exists(DesignsFolder() + "test.dbd"));
  EXPECT_FALSE(designer->modified());
  EXPECT_TRUE(designer->CloseQuery());  // unchanged: not asked

  // Save as: under a new name, caption follows, the old files stay.
  prompter.input("copy");
  ASSERT_TRUE(designer->acSaveAsExecute());
  // The name offered by default is the current name with _1 appended. After Save as, the caption
  // shows the new name, the first design's file stays, and the table files are written under the
  // new name.
  EXPECT_EQ(prompter.inputRequests.back().value, "test_1");
  EXPECT_EQ(designer->windowTitle(), "Drafton - copy");
  EXPECT_TRUE(QFile::exists(DesignsFolder() + "test.dbd"));
  EXPECT_TRUE(QFile::exists(DesignsFolder() + "copy.table...a.dbt"));

  // A design whose table file is damaged: loaded as far as it goes, never saved over.
  QFile::resize(DesignsFolder() + "copy.table...a.dbt", 40);
  const QByteArray damaged = [] {
    QFile f(DesignsFolder() + "copy.dbd");
    f.open(QIODevice::ReadOnly);
    return f.readAll();
  }();
  TfrmDBDesigner other(state);
  // The loader stops at the damaged table file and reports it by name, and the window then
  // protects its files. A save with the input prompt cancelled fails, both files keep their bytes
  // and size, and the window stays modified.
  const TDesignLoadResult r = other.LoadDesignFile(DesignsFolder() + "copy.dbd");
  EXPECT_EQ(r.outcome, TDesignLoadResult::Stopped);
  EXPECT_TRUE(prompter.lastMessage().contains("copy.table...a.dbt: the field count 9 is not possible")) << prompter.lastMessage().replace("\r\n", " ").toStdString();
  EXPECT_TRUE(other.protectsFiles());
  other.setModified(true);
  prompter.cancelInput();
  EXPECT_FALSE(other.acSaveExecute());
  QFile f(DesignsFolder() + "copy.dbd");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), damaged);
  EXPECT_EQ(QFileInfo(DesignsFolder() + "copy.table...a.dbt").size(), 40);
  EXPECT_TRUE(other.modified());
}

TEST_F(DesignerFixture, PropertiesDialog) {
  // The dialog opens with the fixture's design: design-wide properties selected and confirmation
  // off. Values applied before Cancel stay, and choosing rbTable shows up as TableProperties 2.
  dialogs.push_back([](QDialog& d) {
    auto& p = static_cast<TfrmDBProperties&>(d);
    EXPECT_TRUE(p.rbDesign->isChecked());
    EXPECT_FALSE(p.cbConfirm->isChecked());
    p.edName->setText("renamed");
    p.rbTable->setChecked(true);
    p.cbStorage->setCurrentText("InnoDB");
    p.acApplyExecute();
    return int(QDialog::Rejected);
  });
  designer->acPropertiesExecute();
  EXPECT_EQ(designer->design().Name, "renamed");
  EXPECT_EQ(designer->design().TableProperties, 2);
  EXPECT_EQ(designer->design().StorageEngine, "InnoDB");
  EXPECT_TRUE(designer->modified());
}

TEST_F(DesignerFixture, PicturesAndPrint) {
  designer->AddTable(MakeTable(1, "customers", {"id", "name"}, QRect(10, 10, 200, 120)));
  designer->AddTable(MakeTable(2, "orders", {"id", "customer_id"}, QRect(300, 40, 200, 120)));
  designer->CreateLink(2, 1, "id");
  QTemporaryDir dir;
  QString error;
  ASSERT_TRUE(designer->exportPicture(dir.filePath("d.svg"), &error)) << error.toStdString();
  QFile svg(dir.filePath("d.svg"));
  ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
  const QByteArray text = svg.readAll();
  // The names appear as text between tags in the SVG.
  EXPECT_TRUE(text.contains(">customers<") && text.contains(">orders<") && text.contains(">customer_id<"));

  ASSERT_TRUE(designer->exportPicture(dir.filePath("d.png"), &error));
  const QImage png(dir.filePath("d.png"));
  ASSERT_FALSE(png.isNull());
  // The tables reach from x 10 to 500, so the picture is wider than 480 pixels. More than 200
  // pixels darker than gray 100 show that something was drawn.
  EXPECT_GT(png.width(), 480);
  int dark = 0;
  for (int y = 0; y < png.height(); ++y)
    for (int x = 0; x < png.width(); ++x) dark += qGray(png.pixel(x, y)) < 100;
  EXPECT_GT(dark, 200);

  // A high-resolution printer writes a PDF file; a size over 1000 bytes shows that the design was
  // printed.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("d.pdf"));
  designer->printTo(printer);
  EXPECT_GT(QFileInfo(dir.filePath("d.pdf")).size(), 1000);
}
