/*
 * Holds the two fixed privilege lists as function-local statics, built once on first call and
 * returned by reference. Each entry of the first ties a `mysql`.`user` column to its check box
 * caption and to the keyword that GRANT and REVOKE use. The second holds the New user dialog's
 * captions.
 */
#include "users/UserPrivileges.h"

const std::vector<TPrivilegeColumn>& PrivilegeColumns() {
  // This order is the window's order and the order in which read fills a record; Grant_priv maps
  // to GRANT OPTION rather than to a plain keyword.
  static const std::vector<TPrivilegeColumn> columns = {
      {"Select_priv", "Select privilege", "SELECT"},
      {"Insert_priv", "Insert privilege", "INSERT"},
      {"Update_priv", "Update privilege", "UPDATE"},
      {"Delete_priv", "Delete privilege", "DELETE"},
      {"Create_priv", "Create privilege", "CREATE"},
      {"Drop_priv", "Drop privilege", "DROP"},
      {"Reload_priv", "Reload privilege", "RELOAD"},
      {"Shutdown_priv", "Shutdown privilege", "SHUTDOWN"},
      {"Process_priv", "Process privilege", "PROCESS"},
      {"File_priv", "File privilege", "FILE"},
      {"Grant_priv", "Grant privilege", "GRANT OPTION"},
      {"References_priv", "References privilege", "REFERENCES"},
      {"Index_priv", "Index privilege", "INDEX"},
      {"Alter_priv", "Alter privilege", "ALTER"},
      {"Show_db_priv", "Show DB privilege", "SHOW DATABASES"},
      {"Super_priv", "Super privilege", "SUPER"},
      {"Create_tmp_table_priv", "Create tmp table privilege", "CREATE TEMPORARY TABLES"},
      {"Lock_tables_priv", "Lock tables privilege", "LOCK TABLES"},
      {"Execute_priv", "Execute privilege", "EXECUTE"},
      {"Repl_slave_priv", "Replication slave privilege", "REPLICATION SLAVE"},
      {"Repl_client_priv", "Replication client privilege", "REPLICATION CLIENT"},
  };
  return columns;
}

const QStringList& NewUserPrivileges() {
  // These mixed-case captions are written straight into the GRANT, so each one is also SQL text.
  // The index of each name is the n of the cbPriv box that the dialog looks up. There are 20 names
  // and no Grant entry, because the grant option has a box of its own.
  static const QStringList names = {"Alter",   "Create",     "Create temporary tables", "Delete",
                                    "Drop",    "Execute",    "File",                    "Index",
                                    "Process", "References", "Reload",                  "Replication client",
                                    "Replication slave", "Select", "Show databases",    "Shutdown",
                                    "Insert",  "Lock tables", "Super",                  "Update"};
  return names;
}
