#pragma once
// A statement that may take long (an ALTER on a big table, one waiting for another session's
// lock) sent so that the user can stop it: when it has not ended after half a second the wait
// window appears with its Cancel, and Cancel stops the statement on the server (KILL QUERY over
// a second connection). The statement then fails with the server's message ("Query execution
// was interrupted"), which the caller reports as any other failure; the connection stays usable.
#include <QString>

class TMyConnection;

void ExecStoppable(TMyConnection* conn, const QString& sql, const QString& caption);
