#include "platform/qt/qt_instance_guard.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace tandrell {
namespace {

constexpr char kRequest[] = "RAISE\n";
constexpr int kConnectMs = 2000;

// The peer of a connected local socket runs as this user (a socket of another user's making
// is no copy of ours).
bool PeerIsThisUser(const QLocalSocket& socket) {
  struct ucred cred {};
  socklen_t length = sizeof cred;
  const int fd = static_cast<int>(socket.socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
  return cred.uid == getuid();
}

}  // namespace

void RaiseMainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() != QLatin1String("TANDRELL") || widget->isHidden()) continue;
    if (widget->isMinimized()) {
      widget->showNormal();
    } else {
      widget->raise();
    }
    widget->activateWindow();
    return;
  }
}

QtInstanceGuard::QtInstanceGuard(std::string socketPath) : socketPath_(std::move(socketPath)) {}

QtInstanceGuard::~QtInstanceGuard() = default;

std::string QtInstanceGuard::DefaultSocketPath() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
    return QDir(runtime).filePath(QStringLiteral("TANDRELL")).toStdString();
  return QDir(QDir::tempPath())
      .filePath(QStringLiteral("TANDRELL-%1").arg(static_cast<qulonglong>(getuid())))
      .toStdString();
}

bool QtInstanceGuard::AnotherCopyRuns() {
  if (server_) return false;  // this copy is the first one and already listening
  if (AskRunningCopy()) return true;
  // Nobody answers. When the socket cannot be made at all, run anyway: one copy too many is
  // better than none.
  Listen();
  return false;
}

bool QtInstanceGuard::AskRunningCopy() {
  QLocalSocket socket;
  socket.connectToServer(QString::fromStdString(socketPath_));
  if (!socket.waitForConnected(kConnectMs)) return false;
  if (!PeerIsThisUser(socket)) return false;
  socket.write(kRequest);
  socket.waitForBytesWritten(kConnectMs);
  socket.disconnectFromServer();
  return true;
}

bool QtInstanceGuard::Listen() {
  const QString path = QString::fromStdString(socketPath_);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    // A socket file without a listener: left by a copy that ended without tidying up.
    if (server->serverError() != QAbstractSocket::AddressInUseError) return false;
    QLocalServer::removeServer(path);
    if (!server->listen(path)) return false;
  }
  QLocalServer* raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [raw] {
    while (QLocalSocket* socket = raw->nextPendingConnection()) {
      // Reads the request whenever it arrives; the connection closes itself afterwards.
      auto answer = [socket] {
        if (!socket->canReadLine()) return;
        if (socket->readLine().trimmed() == QByteArrayLiteral("RAISE")) RaiseMainWindow();
        socket->disconnectFromServer();
      };
      QObject::connect(socket, &QLocalSocket::readyRead, socket, answer);
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      answer();
    }
  });
  server_ = std::move(server);
  return true;
}

}  // namespace tandrell
