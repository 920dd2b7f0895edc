/*
 * Picks an item's image from its node's class and state, checked in a fixed order. Null and root
 * items get ImgRoot; items with no node, or of a kind not listed, keep their stored image index.
 */
#include "tree/Images.h"

#include "tree/TreeModel.h"
#include "tree/TreeOps.h"

int ImageIndexFor(const TTreeItem* item) {
  if (!item || item->isRoot()) return ImgRoot;
  TNode* node = item->node();
  if (!node) return item->imageIndex();
  if (qobject_cast<TServerNode*>(node))
    return HasConnectedDatabase(item) ? ImgServerConnected : ImgServer;
  if (auto* db = qobject_cast<TDatabaseNode*>(node))
    return db->connected() ? ImgDatabaseConnected : ImgDatabase;
  if (auto* t = qobject_cast<TTableNode*>(node)) {
    if (t->IsView) return t->TableShown ? ImgViewShown : ImgView;
    return t->TableShown ? ImgTableShown : ImgTable;
  }
  if (auto* s = qobject_cast<TSQLNode*>(node)) return s->SQLShown ? ImgSqlObjectShown : ImgSqlObject;
  if (qobject_cast<TReportNode*>(node)) return ImgReport;
  if (qobject_cast<TTriggerNode*>(node)) return ImgTrigger;
  if (qobject_cast<TProcedureNode*>(node)) return ImgProcedure;
  if (qobject_cast<TFunctionNode*>(node)) return ImgFunction;
  if (qobject_cast<TForceShow*>(node)) return ImgShowAll;
  return item->imageIndex();
}
