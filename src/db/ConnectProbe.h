#pragma once
// The system's own reason why a TCP connection to a server cannot be made. The client library
// reports a failed connect with a number of its own making ("Can't connect to server on
// 'db' (115)"); the program shows the system's text instead ("... (Connection refused)").
#include <QString>

// Tries a TCP connection to host:port within timeoutSeconds and returns the system's text for
// its failure ("Connection refused", "No route to host", "Connection timed out", "Name or
// service not known"); "" when the connection can be made.
QString TcpConnectFailure(const QString& host, int port, int timeoutSeconds);

// Tries a connection to the Unix socket at path and returns the system's text for its failure
// ("No such file or directory", "Permission denied", "Connection refused"); "" when it works.
QString SocketConnectFailure(const QString& path);

// The client library's connect failure message with its trailing "(number)" replaced by the
// given reason ("" leaves the message as it is).
QString WithSystemReason(const QString& message, const QString& reason);
