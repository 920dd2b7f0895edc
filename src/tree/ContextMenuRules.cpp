/*
 * Decides which entries the tree's context menu shows. MenuSituationOf takes a snapshot of the
 * main state; VisiblePopupEntries picks entries by focus and item, with EntriesOfKind choosing per
 * node kind, then filters PopupMenuEntries, the full menu in display order, so only entries named
 * there can appear. The paste entries depend on what was copied and the all-databases entries on
 * the key sequence count.
 */
#include "tree/ContextMenuRules.h"

#include "tree/TreeModel.h"

#include <QSet>

namespace {

const QString kPasteStructure = QStringLiteral("Paste structure");
const QString kPaste = QStringLiteral("Paste");

// Kinds are compared as exact class-name strings; a kind not listed gets no entries of its own.
QStringList EntriesOfKind(const QString& kind, const TMenuSituation& s) {
  if (kind == QLatin1String("TServerNode")) {
    QStringList out{QStringLiteral("Refresh databases"), QStringLiteral("Create database"), QStringLiteral("Disconnect"),
                    QStringLiteral("Remove server")};
    // Only with keySeqCount of three or more; below that a server shows neither entry.
    if (s.keySeqCount >= 3) out << QStringLiteral("Create all databases") << QStringLiteral("Drop all databases");
    out << QStringLiteral("Flush privileges") << QStringLiteral("Show status") << QStringLiteral("Show variables")
        << QStringLiteral("Flush hosts") << QStringLiteral("Show processlist") << QStringLiteral("Check ALL tables")
        << QStringLiteral("User accounts") << QStringLiteral("Properties");
    return out;
  }
  if (kind == QLatin1String("TDatabaseNode")) {
    QStringList out{QStringLiteral("Disconnect"),      QStringLiteral("Dump database"),  QStringLiteral("Load dump"),
                    QStringLiteral("Rename database"), QStringLiteral("Empty database"), QStringLiteral("Drop database")};
    // A database takes a copied tables folder; a tables folder, below, takes a copied table.
    if (s.copied == TCopyKind::TablesFolder) out << kPasteStructure << kPaste;
    return out;
  }
  if (kind == QLatin1String("TTablesNode")) {
    QStringList out{QStringLiteral("Refresh tables"), QStringLiteral("Extract structures"), QStringLiteral("Check tables")};
    // The paste entries sit on both sides of Compare tables here; VisiblePopupEntries re-sorts
    // them into the menu's order anyway.
    if (s.copied == TCopyKind::Table) out << kPasteStructure;
    out << QStringLiteral("Compare tables");
    if (s.copied == TCopyKind::Table) out << kPaste;
    return out;
  }
  if (kind == QLatin1String("TTableNode"))
    return {QStringLiteral("Reload table"),
            QStringLiteral("Show structure"),
            QStringLiteral("Extract structure"),
            QStringLiteral("InsertSQL"),
            QStringLiteral("ModifySQL"),
            QStringLiteral("DeleteSQL"),
            QStringLiteral("Extract field names"),
            QStringLiteral("Import from Tab separated file"),
            QStringLiteral("Rename table"),
            QStringLiteral("Empty table"),
            QStringLiteral("Drop table"),
            QStringLiteral("Change table type"),
            QStringLiteral("Check table"),
            QStringLiteral("Compare table"),
            QStringLiteral("Copy")};
  if (kind == QLatin1String("TSQLsNode")) return {QStringLiteral("New SQL"), QStringLiteral("Undelete SQL")};
  if (kind == QLatin1String("TSQLNode")) return {QStringLiteral("Delete SQL")};
  if (kind == QLatin1String("TReportsNode")) return {QStringLiteral("New report")};
  if (kind == QLatin1String("TReportNode"))
    return {QStringLiteral("Assign query"), QStringLiteral("Edit report"), QStringLiteral("Design report"),
            QStringLiteral("Execute report"), QStringLiteral("Delete report")};
  if (kind == QLatin1String("TTriggersNode")) return {QStringLiteral("Refresh triggers"), QStringLiteral("New trigger")};
  if (kind == QLatin1String("TTriggerNode")) return {QStringLiteral("Drop trigger")};
  if (kind == QLatin1String("TProceduresNode"))
    return {QStringLiteral("Refresh procedures"), QStringLiteral("New procedure")};
  if (kind == QLatin1String("TProcedureNode")) return {QStringLiteral("Drop procedure")};
  if (kind == QLatin1String("TFunctionsNode")) return {QStringLiteral("Refresh functions"), QStringLiteral("New function")};
  if (kind == QLatin1String("TFunctionNode")) return {QStringLiteral("Drop function")};
  return {};  // "show all" items and unknown kinds: only the two entries every item has
}

}  // namespace

// The whole menu in display order, built once; an entry EntriesOfKind names but this list lacks
// never shows.
const QStringList& PopupMenuEntries() {
  static const QStringList entries{
      // history log, root
      QStringLiteral("Clear"), QStringLiteral("Add server"),
      // server
      QStringLiteral("Refresh databases"), QStringLiteral("Create database"), QStringLiteral("Disconnect"),
      QStringLiteral("Remove server"), QStringLiteral("Create all databases"), QStringLiteral("Drop all databases"),
      QStringLiteral("Flush privileges"), QStringLiteral("Show status"), QStringLiteral("Show variables"),
      QStringLiteral("Flush hosts"), QStringLiteral("Show processlist"), QStringLiteral("Check ALL tables"),
      QStringLiteral("User accounts"), QStringLiteral("Properties"),
      // database ("Disconnect" above)
      QStringLiteral("Dump database"), QStringLiteral("Load dump"), QStringLiteral("Rename database"),
      QStringLiteral("Empty database"), QStringLiteral("Drop database"),
      // tables folder (and the database's two paste entries)
      QStringLiteral("Refresh tables"), QStringLiteral("Extract structures"), QStringLiteral("Check tables"),
      QStringLiteral("Paste structure"), QStringLiteral("Compare tables"), QStringLiteral("Paste"),
      // table
      QStringLiteral("Reload table"), QStringLiteral("Show structure"), QStringLiteral("Extract structure"),
      QStringLiteral("InsertSQL"), QStringLiteral("ModifySQL"), QStringLiteral("DeleteSQL"),
      QStringLiteral("Extract field names"), QStringLiteral("Import from Tab separated file"),
      QStringLiteral("Rename table"), QStringLiteral("Empty table"), QStringLiteral("Drop table"),
      QStringLiteral("Change table type"), QStringLiteral("Check table"), QStringLiteral("Compare table"),
      QStringLiteral("Copy"),
      // sql folder, SQL object
      QStringLiteral("New SQL"), QStringLiteral("Undelete SQL"), QStringLiteral("Delete SQL"),
      // reports folder, report
      QStringLiteral("New report"), QStringLiteral("Assign query"), QStringLiteral("Edit report"),
      QStringLiteral("Design report"), QStringLiteral("Execute report"), QStringLiteral("Delete report"),
      // triggers, procedures, functions
      QStringLiteral("Refresh triggers"), QStringLiteral("New trigger"), QStringLiteral("Drop trigger"),
      QStringLiteral("Refresh procedures"), QStringLiteral("New procedure"), QStringLiteral("Drop procedure"),
      QStringLiteral("Refresh functions"), QStringLiteral("New function"), QStringLiteral("Drop function"),
      // every item
      QStringLiteral("Expand all"), QStringLiteral("Collapse all")};
  return entries;
}

// Table engine names in a fixed order, built once.
const QStringList& TableTypeEntries() {
  static const QStringList entries{QStringLiteral("InnoDB"), QStringLiteral("MyISAM"), QStringLiteral("Memory"),
                                   QStringLiteral("MERGE"),  QStringLiteral("ISAM"),   QStringLiteral("BDB")};
  return entries;
}

QStringList VisiblePopupEntries(const TMenuSituation& s) {
  // Focus on the history log wins over any tree item.
  if (s.historyHasFocus) return {QStringLiteral("Clear")};
  // A right-click beside every item acts like one on the root: nothing could act on an item.
  if (!s.item || s.item->isRoot()) return {QStringLiteral("Add server")};
  QStringList wanted = EntriesOfKind(s.item->kind(), s);
  wanted << QStringLiteral("Expand all") << QStringLiteral("Collapse all");
  // The menu shows its entries in its own fixed order.
  const QSet<QString> set(wanted.cbegin(), wanted.cend());
  QStringList out;
  for (const QString& entry : PopupMenuEntries())
    if (set.contains(entry)) out << entry;
  return out;
}

// Copies the fields the rules need so VisiblePopupEntries works without the state; item is a plain
// pointer, good only while the current node lives.
TMenuSituation MenuSituationOf(const TMainState& state, bool historyHasFocus) {
  TMenuSituation s;
  s.historyHasFocus = historyHasFocus;
  s.item = state.CurrentNode.data();
  s.keySeqCount = state.KeySeqCount;
  s.copied = state.CopyKind;
  return s;
}
