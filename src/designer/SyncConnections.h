#pragma once
// The connections of one synchronisation: one per server account (host, port, user,
// password), shared by every table of that account, its default database switched to the
// table's database before use, all closed when the object goes (the end of the
// synchronisation). A 200-table design on one server needs one connection.
//
// A password the server refuses is asked once per account (masked input with "Remember
// password"); a remembered answer goes to the keyring and into the design tables of that
// account, so that the design saves it. A second refusal, a cancelled question or any other
// failure throws EMyError.
#include "designer/Design.h"

#include <QHash>
#include <QString>
#include <memory>

class TMyConnection;

class TSyncConnections {
public:
  TSyncConnections() = default;
  explicit TSyncConnections(TDesign* design) : design_(design) {}
  ~TSyncConnections();
  TSyncConnections(const TSyncConnections&) = delete;
  TSyncConnections& operator=(const TSyncConnections&) = delete;

  // The open connection of the table's account with the table's database as default.
  // Throws EMyError (a port that is not a number, no connection, a refused password).
  TMyConnection* connectionFor(TDesignTable& table);
  // Connections opened so far (for tests).
  int count() const;
  void closeAll();

private:
  struct TAccount {
    std::unique_ptr<TMyConnection> conn;
    bool asked = false;
  };
  TDesign* design_ = nullptr;
  QHash<QString, std::shared_ptr<TAccount>> accounts_;
};
