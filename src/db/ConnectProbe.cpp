/*
 * Probes a TCP or Unix-socket connection with plain system calls to get the system's own error
 * text, and puts that text into a client library message. On Linux each probe opens and closes its
 * own socket and sends no data. On other systems both probes return "", which WithSystemReason
 * treats as no reason, leaving the message unchanged.
 */
#include "db/ConnectProbe.h"

#include <QFile>
#include <QRegularExpression>
#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

QString TcpConnectFailure(const QString& host, int port, int timeoutSeconds) {
#ifdef Q_OS_LINUX
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // An empty host is resolved as localhost.
  const QByteArray name = host.isEmpty() ? QByteArray("localhost") : host.toUtf8();
  const QByteArray service = QByteArray::number(port);
  if (const int rc = getaddrinfo(name.constData(), service.constData(), &hints, &found); rc != 0)
    return QString::fromLocal8Bit(gai_strerror(rc));
  QString reason;
  // Each resolved address is tried in turn. The first that connects clears the reason and stops
  // the loop; otherwise the reason of the last failed address is returned.
  for (addrinfo* a = found; a; a = a->ai_next) {
    // The socket is non-blocking, so connect returns EINPROGRESS at once and the wait is bounded
    // by poll.
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      reason = QString::fromLocal8Bit(strerror(errno));
      continue;
    }
    int error = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        // poll takes milliseconds. Zero ready descriptors means the time ran out, which is
        // reported as ETIMEDOUT.
        const int ready = ::poll(&p, 1, timeoutSeconds * 1000);
        if (ready == 0) {
          error = ETIMEDOUT;
        } else if (ready < 0) {
          error = errno;
        } else {
          socklen_t len = sizeof error;
          // Writable means the attempt has ended; SO_ERROR then gives 0 on success or the reason
          // it failed.
          if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
        }
      }
    }
    ::close(fd);
    if (error == 0) {
      reason.clear();
      break;
    }
    reason = QString::fromLocal8Bit(strerror(error));
  }
  freeaddrinfo(found);
  return reason;
#else
  Q_UNUSED(host);
  Q_UNUSED(port);
  Q_UNUSED(timeoutSeconds);
  return {};
#endif
}

QString SocketConnectFailure(const QString& path) {
#ifdef Q_OS_LINUX
  const QByteArray name = QFile::encodeName(path);
  sockaddr_un address{};
  // sun_path needs room for its terminating zero, which the zeroed address supplies. A name of the
  // full size or longer, or an empty one, is therefore refused with ENAMETOOLONG.
  if (name.isEmpty() || static_cast<size_t>(name.size()) >= sizeof address.sun_path)
    return QString::fromLocal8Bit(strerror(ENAMETOOLONG));
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return QString::fromLocal8Bit(strerror(errno));
  const int error = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ? 0 : errno;
  ::close(fd);
  return error == 0 ? QString() : QString::fromLocal8Bit(strerror(error));
#else
  Q_UNUSED(path);
  return {};
#endif
}

QString WithSystemReason(const QString& message, const QString& reason) {
  if (reason.isEmpty()) return message;
  // Only a number in parentheses at the very end is removed. For example, "Can't connect to server
  // on 'db' (115)" with "Connection refused" gives "Can't connect to server on 'db' (Connection
  // refused)". A message without such a number just gets the reason appended.
  static const QRegularExpression trailingNumber(QStringLiteral("\\s*\\(-?\\d+\\)\\s*$"));
  QString out = message;
  out.remove(trailingNumber);
  return out + QStringLiteral(" (") + reason + u')';
}
