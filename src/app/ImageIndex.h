#pragma once
// Image indexes of the program's image list: tree items, Window-menu entries and the trees of
// the table comparison. The window side maps each index to an icon (app/ui/Icons.h).
enum TImageIndex {
  ImgRoot = 0,
  ImgFolder = 1,
  ImgTable = 2,
  ImgDatabase = 3,  // also the Window-menu image of designs
  ImgSqlObject = 4,
  ImgServer = 6,
  ImgTableShown = 7,
  ImgView = 8,
  ImgViewShown = 9,
  ImgSqlObjectShown = 11,
  ImgCompareTable = 14,
  ImgCompareAllFields = 28,
  ImgCompareBoth = 30,
  ImgShowAll = 31,
  ImgServerConnected = 42,
  ImgDatabaseConnected = 43,
  ImgReport = 53,
  ImgTrigger = 68,
  ImgFunction = 71,
  ImgProcedure = 72,
};
