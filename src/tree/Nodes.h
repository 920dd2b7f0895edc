#pragma once
// The node records carried by the items of the object tree. Every item except the root carries
// exactly one node; its class is the item's kind, and kinds are told apart by class name
// ("TServerNode", "TDatabaseNode", ...). Windows opened for a node keep a QPointer to it, so a
// node deleted with its item never leaves a dangling reference behind.
#include "app/MemTable.h"
#include "db/LinkSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class TMyConnection;

class TNode : public QObject {
  Q_OBJECT
public:
  // The class name, the item's kind ("TServerNode", ...).
  QString kind() const { return QString::fromLatin1(metaObject()->className()); }
};

class TServerNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString HostName MEMBER HostName)
  Q_PROPERTY(QString HostIP MEMBER HostIP)
  Q_PROPERTY(QString HostPort MEMBER HostPort)
  Q_PROPERTY(QString HostUser MEMBER HostUser)
  Q_PROPERTY(QString HostPass MEMBER HostPass)
  Q_PROPERTY(bool RememberPass MEMBER RememberPass)
  Q_PROPERTY(QString HostRegNumber MEMBER HostRegNumber)
  Q_PROPERTY(bool InitDone MEMBER InitDone)
  Q_PROPERTY(QString VersionStr MEMBER VersionStr)
  Q_PROPERTY(double VersionNum MEMBER VersionNum)
  Q_PROPERTY(bool Compresion MEMBER Compresion)
  Q_PROPERTY(bool HasForceNode MEMBER HasForceNode)
public:
  QString HostName;       // registration name, the item's caption when the list is loaded
  QString HostIP;         // host name or address
  QString HostPort = QStringLiteral("3306");
  QString HostUser;       // plain text in memory
  QString HostPass;       // plain text in memory
  bool RememberPass = false;
  QString HostRegNumber;  // full key path of the registration
  bool InitDone = false;  // databases listed and none hidden
  QString VersionStr;     // server version text of the last connect
  double VersionNum = 0;  // the integer before the first "." of VersionStr
  bool Compresion = false;
  TLinkSettings Link;     // socket or TCP/IP, TLS mode and certificate files
  bool HasForceNode = false;
  // What the registration key held when this run last read or wrote it (RegistrationStamp):
  // another running copy of the program that changed or removed it meanwhile is noticed.
  QString RegStamp;
};

class TDatabaseNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(bool InitDone MEMBER InitDone)
public:
  TDatabaseNode();
  ~TDatabaseNode() override;

  QString Name;
  bool InitDone = false;  // the folder items exist

  // The database's own connection, created with the node and owned by it.
  TMyConnection* Connection() const { return connection_.get(); }
  // Replaces the connection; a null connection is ignored.
  void setConnection(std::unique_ptr<TMyConnection> connection);

  // Runs one statement that returns no rows, opening the connection first when it is closed;
  // every error is swallowed. Returns 0 on success, -1 on failure.
  int ExecSilent(const QString& sql);
  // Closes the connection; false when closing raised an error (swallowed).
  bool Disconnect();
  bool connected() const;

private:
  std::unique_ptr<TMyConnection> connection_;
};

// The six folders under an opened database.
class TTablesNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(bool InitDone MEMBER InitDone)
public:
  bool InitDone = false;
};

// The five folders with a path of their own (server.database.sql, ...).
class TFolderNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(bool InitDone MEMBER InitDone)
  Q_PROPERTY(QString TreePath MEMBER TreePath)
public:
  bool InitDone = false;
  QString TreePath;
};

class TSQLsNode : public TFolderNode { Q_OBJECT };
class TReportsNode : public TFolderNode { Q_OBJECT };
class TTriggersNode : public TFolderNode { Q_OBJECT };
class TProceduresNode : public TFolderNode { Q_OBJECT };
class TFunctionsNode : public TFolderNode { Q_OBJECT };

class TTableNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(bool TableShown MEMBER TableShown)
  Q_PROPERTY(QString TreePath MEMBER TreePath)
  Q_PROPERTY(int RecNum MEMBER RecNum)
public:
  QString Name;
  bool TableShown = false;  // a table window is open for it
  QString TreePath;
  int RecNum = 0;           // records read when its window was last opened
  bool InitDone = false;
  bool SystemCheck = false;
  bool IsView = false;      // a view, listed with the tables but no table
};

class TSQLNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(bool SQLShown MEMBER SQLShown)
  Q_PROPERTY(QString TreePath MEMBER TreePath)
public:
  QString Name;
  QStringList SqlList;      // the object's lines
  QString LoadProblem;      // why the file could not be read (the object is not opened); "" when it was
  bool SQLShown = false;
  QString TreePath;
  bool InitDone = false;
  QString Sql;
};

class TReportNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(bool ReportShown MEMBER ReportShown)
  Q_PROPERTY(QString TreePath MEMBER TreePath)
public:
  QString Name;
  QString TreePath;
  bool ReportShown = false;
  QPointer<TDatabaseNode> DatabaseNode;  // the database the report runs against
  QStringList SqlList;
  QStringList SqlListAfter;
  QString SqlFile, SqlAfterFile, ReportFile, FrfFile, ParamFile;
  QString Sql, SqlBefore, SqlAfter;
  // The parameter table, made by the first load that finds a parameter file.
  std::optional<TMemTable> Params;
};

// Triggers, procedures and functions share one shape.
class TRoutineNode : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(QString TreePath MEMBER TreePath)
public:
  QString Name;
  QString TreePath;
  bool Shown = false;       // TriggerShown / ProcedureShown / FunctionShown
  QString Text;             // the creating statement as one text
  QStringList Lines;        // the same statement as lines
  QString Database;         // database name
  bool InitDone = false;
};

// The published names carry the kind's prefix (TriggerShown, ProcedureText, ...).
class TTriggerNode : public TRoutineNode {
  Q_OBJECT
  Q_PROPERTY(bool TriggerShown MEMBER Shown)
  Q_PROPERTY(QString TriggerText MEMBER Text)
  Q_PROPERTY(QStringList TriggerLines MEMBER Lines)
  Q_PROPERTY(QString TriggerDatabase MEMBER Database)
};

class TProcedureNode : public TRoutineNode {
  Q_OBJECT
  Q_PROPERTY(bool ProcedureShown MEMBER Shown)
  Q_PROPERTY(QString ProcedureText MEMBER Text)
  Q_PROPERTY(QStringList ProcedureLines MEMBER Lines)
  Q_PROPERTY(QString ProcedureDatabase MEMBER Database)
};

class TFunctionNode : public TRoutineNode {
  Q_OBJECT
  Q_PROPERTY(bool FunctionShown MEMBER Shown)
  Q_PROPERTY(QString FunctionText MEMBER Text)
  Q_PROPERTY(QStringList FunctionLines MEMBER Lines)
  Q_PROPERTY(QString FunctionDatabase MEMBER Database)
};

// The "show all" item under a server ("Database") or a tables folder ("Table").
class TForceShow : public TNode {
  Q_OBJECT
  Q_PROPERTY(QString Tip MEMBER Tip)
public:
  QString Tip;
};

// The "shown" flag of a node kind that has one (tables, SQL objects, reports, triggers,
// procedures, functions); null for other kinds.
bool* ShownFlag(TNode* node);
// The TreePath of an object node; empty for kinds without one.
QString TreePathOf(const TNode* node);
