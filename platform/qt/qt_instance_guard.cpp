#include "platform/qt/qt_instance_guard.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>

namespace tandrell {
namespace {

// The request is one line: "RAISE", a blank and the activation token when there is one.
constexpr char kRequest[] = "RAISE";
constexpr int kConnectMs = 2000;
// Tokens are short printable texts; anything else is no token of a launcher.
constexpr int kMaxTokenBytes = 4096;
constexpr qint64 kMaxRequestBytes = kMaxTokenBytes + 16;

bool IsPrintableToken(const QByteArray& token) {
  if (token.size() > kMaxTokenBytes) return false;
  for (char c : token)
    if (c <= ' ' || c == 0x7F) return false;
  return true;
}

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

void RaiseMainWindow(const std::string& activationToken) {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->objectName() != QLatin1String("TANDRELL") || widget->isHidden()) continue;
    if (widget->isMinimized()) {
      widget->showNormal();
    } else {
      widget->raise();
    }
    // Qt's Wayland backend activates a window with the token in XDG_ACTIVATION_TOKEN when
    // there is one (and takes it out); without one the compositor ignores the request while
    // another program has the focus. Elsewhere the variable means nothing to Qt, and it must
    // not reach the programs this copy starts later.
    const bool withToken =
        !activationToken.empty() && IsPrintableToken(QByteArray::fromStdString(activationToken));
    if (withToken) qputenv("XDG_ACTIVATION_TOKEN", QByteArray::fromStdString(activationToken));
    widget->activateWindow();
    if (withToken) qunsetenv("XDG_ACTIVATION_TOKEN");
    return;
  }
}

std::string StartupActivationToken() {
  for (const char* name : {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"}) {
    const QByteArray token = qgetenv(name);
    if (!token.isEmpty() && IsPrintableToken(token)) return token.toStdString();
  }
  return {};
}

QtInstanceGuard::QtInstanceGuard(std::string socketPath, RaiseRequest raise)
    : socketPath_(std::move(socketPath)), raise_(std::move(raise)) {
  if (!raise_) raise_ = [](const std::string& token) { RaiseMainWindow(token); };
}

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
  QByteArray request(kRequest);
  const std::string token = StartupActivationToken();
  if (!token.empty()) request += ' ' + QByteArray::fromStdString(token);
  socket.write(request + '\n');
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
  QObject::connect(raw, &QLocalServer::newConnection, raw, [this, raw] {
    while (QLocalSocket* socket = raw->nextPendingConnection()) {
      // Reads the request whenever it arrives; the connection closes itself afterwards. A
      // line too long for a request is dropped unanswered.
      socket->setReadBufferSize(kMaxRequestBytes);
      auto answer = [this, socket] {
        if (!socket->canReadLine()) {
          if (socket->bytesAvailable() >= kMaxRequestBytes) socket->disconnectFromServer();
          return;
        }
        const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
        const qsizetype blank = line.indexOf(' ');
        const QByteArray word = blank < 0 ? line : line.left(blank);
        const QByteArray token = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (word == kRequest && IsPrintableToken(token)) raise_(token.toStdString());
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
