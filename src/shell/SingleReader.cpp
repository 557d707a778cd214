#include "shell/SingleReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// A handed book is one line of UTF-8; the answer is "ok", and the later start's last word
// "open".
constexpr qint64 MaxMessageBytes = qint64{64} * 1024;
constexpr char Ready[] = "ok";
constexpr char Open[] = "open";

QString canonicalDir(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) : canonical;
}

// One line without its end, once the line is whole.
std::optional<QByteArray> lineFrom(QLocalSocket& socket) {
    if (!socket.canReadLine()) return std::nullopt;
    QByteArray line = socket.readLine();
    line.chop(1); // the line's end; a path may end in blanks
    return line;
}

QString lockProblem(QLockFile::LockError error) {
    switch (error) {
    case QLockFile::PermissionError:
        return QStringLiteral("the folder may not be written to");
    case QLockFile::UnknownError:
        return QStringLiteral("the file could not be made or written (is the disk full, or the "
                              "folder missing?)");
    case QLockFile::NoError:
    case QLockFile::LockFailedError:
        break;
    }
    return QString();
}
} // namespace

SingleReader::SingleReader(const QString& programDir, QObject* parent)
    : QObject(parent), dir_(canonicalDir(programDir)),
      lock_(QDir(programDir).filePath(lockFileName())) {
    lock_.setStaleLockTime(0); // a running reader's lock never grows stale with age
}

SingleReader::~SingleReader() {
    stopListening();
}

QString SingleReader::socketFolderProblem(const QString& dir, uid_t self) {
    struct stat st {};
    if (dir.isEmpty() || ::lstat(QFile::encodeName(dir).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be looked at: %2")
            .arg(dir, QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(dir);
    if (st.st_uid != self) return QStringLiteral("%1 belongs to another user").arg(dir);
    if ((st.st_mode & 0777) != 0700)
        return QStringLiteral("%1 may be entered by other users (mode %2, not 700)")
            .arg(dir, QString::number(st.st_mode & 0777, 8));
    return QString();
}

QString SingleReader::socketFolder(QString* why) {
    const uid_t self = ::geteuid();
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.startsWith(QLatin1Char('/')) && socketFolderProblem(runtime, self).isEmpty())
        return QDir::cleanPath(runtime);
    QString own = QDir(QDir::tempPath()).filePath(QStringLiteral("folvane-%1").arg(self));
    // Made with the mode it needs; one that was there already is taken only when it passes.
    ::mkdir(QFile::encodeName(own).constData(), 0700);
    const QString problem = socketFolderProblem(own, self);
    if (problem.isEmpty()) return own;
    if (why) *why = QStringLiteral("no safe folder for its socket: ") + problem;
    return QString();
}

std::optional<uid_t> SingleReader::peerUserId(qintptr socketDescriptor) {
    if (socketDescriptor < 0) return std::nullopt;
    const int fd = static_cast<int>(socketDescriptor);
#ifdef SO_PEERCRED
    ucred credential{};
    socklen_t size = sizeof credential;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credential, &size) != 0 ||
        size != sizeof credential)
        return std::nullopt;
    return credential.uid;
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0) return std::nullopt;
    return uid;
#endif
}

QString SingleReader::serverName(const QString& programDir) {
    const QString folder = socketFolder();
    if (folder.isEmpty()) return QString();
    const QByteArray key = canonicalDir(programDir).toUtf8();
    return folder + QStringLiteral("/folvane-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

SingleReader::Start SingleReader::start(const QString& book, int timeoutMs) {
    problem_.clear();
    // A lock whose reader is gone (a crash) is taken over by tryLock itself.
    if (lock_.tryLock(0)) {
        listen();
        return Start::First;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // Without a lock a second reader could start beside this one and write over its
        // files: nothing is started.
        problem_ = lockProblem(lock_.error());
        return Start::NoLock;
    }
    const QString name = serverName(dir_);
    if (name.isEmpty()) {
        socketFolder(&problem_);
        return Start::Unreachable;
    }
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    // The first reader may be starting still: it listens once its lock is taken.
    while (true) {
        socket.connectToServer(name);
        if (socket.waitForConnected(250)) break;
        if (clock.elapsed() > timeoutMs) return Start::Unreachable;
        QThread::msleep(100);
    }
    if (!peerIsTrusted(peerUserId(socket.socketDescriptor()), ::geteuid())) {
        socket.abort();
        problem_ = QStringLiteral("the program that answers runs as another user");
        return Start::Unreachable;
    }
    // The book, then the reader's "ok" in time, then "open": a reader that answers too late
    // finds this end gone and opens nothing.
    socket.write(book.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Start::Unreachable;
    std::optional<QByteArray> answer;
    while (!(answer = lineFrom(socket))) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left))) {
            socket.abort();
            return Start::Unreachable;
        }
    }
    if (answer->trimmed() != Ready) return Start::Unreachable;
    socket.write(QByteArray(Open) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Start::Unreachable;
    socket.disconnectFromServer();
    return Start::HandedOver;
}

void SingleReader::release() {
    if (lock_.isLocked()) lock_.unlock();
}

void SingleReader::listen() {
    const QString name = serverName(dir_);
    if (name.isEmpty()) return; // later starts then find no reader and say so
    server_ = std::make_unique<QLocalServer>();
    // A socket left by a reader that crashed: this reader holds the lock now.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return;
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsTrusted(peerUserId(socket->socketDescriptor()), ::geteuid())) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
        }
    });
}

void SingleReader::serve(QLocalSocket* socket) {
    const char* const BookKey = "folvaneBook";
    while (const std::optional<QByteArray> line = lineFrom(*socket)) {
        const QVariant book = socket->property(BookKey);
        if (!book.isValid()) {
            socket->setProperty(BookKey, QString::fromUtf8(*line));
            socket->write(QByteArray(Ready) + '\n');
            socket->flush();
            continue;
        }
        // Only the sender's last word opens the book; anything else ends the talk.
        socket->disconnectFromServer();
        if (*line == Open) emit bookHanded(book.toString());
        return;
    }
    if (socket->bytesAvailable() > MaxMessageBytes) socket->abort();
}

void SingleReader::stopListening() {
    if (server_) server_->close(); // removes the socket
    server_.reset();
}
