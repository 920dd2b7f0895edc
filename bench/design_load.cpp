// A big design: 200 tables (12 columns and 3 keys each) and 400 links.
//
//   bench_design_load
//
// Writes the design's files to a temporary folder, then times, in this process, LoadDesign up
// to the first painted Fit view of the designer window, and the frame time while a table with
// 10 links is dragged across the canvas (each step moves it and paints the view). Runs on the
// offscreen platform unless a display is set. No server is needed. Each frame is measured as
// a real drag step: the table moves, its links follow, and the view paints the changed part.
#include "designer/DesignFiles.h"
#include "designer/StructureRows.h"
#include "designer/ui/DesignTableItem.h"
#include "designer/ui/frmDBDesigner.h"
#include "tree/MainState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

TDesign MakeDesign() {
  TDesign d;
  d.Name = "bench";
  d.Host = "localhost";
  d.Database = "bench";
  d.User = "root";
  d.Port = "3306";
  for (int i = 0; i < 200; ++i) {
    auto t = std::make_shared<TDesignTable>();
    t->TableIdentifier = i + 1;
    t->TableName = QStringLiteral("table_%1").arg(i + 1);
    t->TableHost = d.Host;
    t->TableDatabase = d.Database;
    t->TableX = (i % 20) * 260;
    t->TableY = (i / 20) * 300;
    t->TableW = 220;
    t->TableH = 260;
    InitStructureFields(t->mdStruct);
    for (int c = 0; c < 12; ++c)
      t->mdStruct.appendRow({QVariant(), c + 1, QStringLiteral("column_%1").arg(c + 1), "varchar(40)", "YES", "", c == 0,
                             c == 1 ? " idx_c2" : ""});
    for (const char* key : {"Complex_key  idx_c3_c4", "Unique_key  uq_c5"}) {
      t->mdStruct.addField(key, TMemFieldType::Boolean);
      for (int r = 0; r < 12; ++r) t->mdStruct.setValue(r, key, r >= 2 && r <= 4);
    }
    AddExtraField(t->mdStruct);
    d.Tables.push_back(t);
  }
  // Table 1 has 10 links; the other 390 join neighbours.
  for (int k = 0; k < 10; ++k) d.Links.append({1, "column_2", k + 2, "column_1"});
  for (int k = 0; k < 390; ++k) d.Links.append({(k % 199) + 2, "column_3", ((k * 7) % 199) + 2, "column_1"});
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  QTemporaryDir dir;
  QString error;
  if (!SaveDesign(MakeDesign(), dir.path() + "/bench", &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }

  TMainState state;
  QElapsedTimer timer;
  timer.start();
  TfrmDBDesigner designer(state);
  designer.resize(1280, 800);
  designer.show();
  const TDesignLoadResult r = designer.LoadDesignFile(dir.path() + "/bench.dbd");
  designer.view->fitAll();
  designer.view->viewport()->repaint();
  QApplication::processEvents();
  const qint64 loadMs = timer.elapsed();
  if (r.outcome != TDesignLoadResult::Loaded) {
    std::fprintf(stderr, "load: %s\n", qPrintable(r.error));
    return 1;
  }

  designer.view->setZoom(100);
  TDesignTableItem* item = designer.FindTableWindow(1);
  designer.view->centerOn(item);
  std::vector<double> frames;
  for (int step = 0; step < 200; ++step) {
    QElapsedTimer frame;
    frame.start();
    item->setPos(item->pos() + QPointF(step < 100 ? 3 : -3, step % 2 ? 2 : -2));
    // The scene reports the change, the view asks for the paint, the paint runs: as in a drag.
    QApplication::processEvents();
    QApplication::processEvents();
    frames.push_back(frame.nsecsElapsed() / 1e6);
  }
  std::sort(frames.begin(), frames.end());
  double sum = 0;
  for (double f : frames) sum += f;
  std::printf("design: 200 tables (12 columns, 3 keys), 400 links\n");
  std::printf("LoadDesign to the first painted Fit view: %lld ms (target <= 1000 ms)\n", loadMs);
  std::printf("drag of a table with 10 links, per frame: mean %.2f ms, median %.2f ms, 95th %.2f ms, max %.2f ms "
              "(target <= 16 ms)\n",
              sum / frames.size(), frames[frames.size() / 2], frames[frames.size() * 95 / 100], frames.back());
  return 0;
}
