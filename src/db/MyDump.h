#pragma once
// TMyDump: a database written as an SQL script (structure, rows, stored routines, views,
// triggers) and such a script run against a database. The script loads with the stock mariadb
// / mysql client, and Restore loads what mariadb-dump / mysqldump write.
//
//   TMyDump dump;
//   dump.setConnection(node.Connection());     // its settings; the work runs on a connection of its own
//   dump.setTableNames({"customer", "order"}); // empty: every table, view and sequence
//   dump.setRoutines(true);
//   dump.onBackupProgress = [](const QString& object, int number, int count, int percent) { ... };
//   dump.onPoll = [] { return userPressedCancel(); };
//   if (!dump.BackupToFile(path)) ...          // cancelled; throws EMyError on failure
//
// The file, in UTF-8:
//   header     SET NAMES utf8mb4, TIME_ZONE '+00:00' (rows are read in that zone), SQL_MODE
//              'NO_AUTO_VALUE_ON_ZERO', FOREIGN_KEY_CHECKS and UNIQUE_CHECKS 0, each old value
//              kept in a variable;
//   tables     per table, sequence and view of SHOW FULL TABLES, in the server's order:
//              "DROP TABLE IF EXISTS" (add drop), the CREATE statement of SHOW CREATE TABLE,
//              then for a table with rows "LOCK TABLES ... WRITE" (add lock, not with delayed
//              inserts), "ALTER TABLE ... DISABLE KEYS" (disable keys), extended INSERTs of up
//              to 1 MiB (a bigger row stands alone), "ENABLE KEYS", "UNLOCK TABLES"; a sequence
//              gets CREATE SEQUENCE and a SETVAL of its next value;
//   routines   procedures and functions (routines on) from SHOW CREATE, with their DEFINER,
//              under their own sql_mode, in "DELIMITER ;;" blocks;
//   views      after the tables and routines, each after the views its definition names;
//   triggers   (triggers on) of the dumped tables, ordered by table, timing, event and firing
//              order, each under its own sql_mode in a "delimiter |" block;
//   footer     the old values back.
// Names are always backtick-quoted. Rows are read with one consistent snapshot, streamed
// (mysql_use_result) and written from the bytes the server sent: NULL, numbers and BIT as
// numbers, binary strings, BLOBs and spatial values as X'..', other values escaped by the
// client library. A column list is written when the table has INVISIBLE or generated columns
// (the generated ones are left out). INSERT DELAYED only for MyISAM, MEMORY and ARCHIVE tables.
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QIODevice;
class TMyConnection;

class TMyDump {
public:
  // The connection whose settings (server, port, user, password, default database,
  // compression) the work uses for a connection of its own: nothing in a dump file (SET, USE)
  // touches the given connection's session.
  void setConnection(TMyConnection* connection) { conn_ = connection; }

  // Tables, views and sequences to dump, in any order (the file follows the server's order);
  // empty: all of them.
  void setTableNames(const QStringList& names) { tables_ = names; }
  void setRoutines(bool on) { routines_ = on; }
  void setTriggers(bool on) { triggers_ = on; }
  void setAddDrop(bool on) { addDrop_ = on; }
  void setAddLock(bool on) { addLock_ = on; }
  void setDisableKeys(bool on) { disableKeys_ = on; }
  void setUseDelayedInsert(bool on) { delayed_ = on; }
  // The largest extended INSERT (a single bigger row is written alone).
  void setMaxStatementBytes(qsizetype bytes) { maxStatement_ = bytes; }

  // Backup: an object (table, view, routine, trigger block) is being written; number from 0 of
  // count objects; percent of the whole dump. Called when the percent or the object changes.
  std::function<void(const QString& object, int number, int count, int percent)> onBackupProgress;
  // Restore: percent of the file's bytes read, called when it changes.
  std::function<void(int percent)> onRestoreProgress;
  // Asked between row batches and statements; true stops the work.
  std::function<bool()> onPoll;

  // Writes the dump to out. False when onPoll stopped it (out holds part of a dump: throw it
  // away). Throws EMyError on a refused statement or a write error.
  bool Backup(QIODevice& out);
  // The dump written to path through a temporary file that takes the name only when the dump
  // is complete: a cancelled or failed dump leaves an earlier file as it was.
  bool BackupToFile(const QString& path);

  // Runs the script statement by statement (see ScriptReader.h), each sent as the bytes it is,
  // with the SQL monitor off. False when onPoll stopped it after a statement. Throws EMyError
  // at the first refused statement; nothing after it runs, what ran before stays.
  bool Restore(QIODevice& in);
  bool RestoreFromFile(const QString& path);
  // After Restore: statements that ran; the first line and the head of the statement that
  // failed (0 and "" when none failed).
  int appliedStatements() const { return applied_; }
  qint64 failedLine() const { return failedLine_; }
  QString failedText() const { return failedText_; }

private:
  std::unique_ptr<TMyConnection> ownConnection() const;

  QPointer<TMyConnection> conn_;
  QStringList tables_;
  bool routines_ = false;
  bool triggers_ = false;
  bool addDrop_ = true;
  bool addLock_ = true;
  bool disableKeys_ = false;
  bool delayed_ = false;
  qsizetype maxStatement_ = 1 << 20;
  int applied_ = 0;
  qint64 failedLine_ = 0;
  QString failedText_;
};

// A separator for a "delimiter" block around text: the first of the preferred one, ";;",
// "$$", "//", "@@" (then longer ones) that the text does not contain.
QByteArray BlockDelimiter(const QByteArray& text, const QByteArray& preferred);
