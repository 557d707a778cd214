#include "shell/SingleReader.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {
// A handed book is one line of UTF-8; the answer is "ok".
constexpr qint64 MaxMessageBytes = qint64{64} * 1024;

QString canonicalDir(const QString& dir) {
    const QString canonical = QFileInfo(dir).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) : canonical;
}
} // namespace

SingleReader::SingleReader(const QString& programDir, QObject* parent)
    : QObject(parent), dir_(canonicalDir(programDir)),
      lock_(QDir(programDir).filePath(lockFileName())) {
    lock_.setStaleLockTime(0); // a running reader's lock never grows stale with age
}

SingleReader::~SingleReader() = default;

QString SingleReader::serverName(const QString& programDir) {
    const QByteArray key = canonicalDir(programDir).toUtf8();
    return QStringLiteral("folvane-") +
           QString::fromLatin1(
               QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32));
}

SingleReader::Start SingleReader::start(const QString& book, int timeoutMs) {
    // A lock whose reader is gone (a crash) is taken over by tryLock itself.
    if (lock_.tryLock(0)) {
        listen();
        return Start::First;
    }
    if (lock_.error() != QLockFile::LockFailedError) {
        // The directory cannot hold a lock file (read-only, full): nothing is shared through
        // a lock then, and the reader starts as before.
        return Start::First;
    }
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    // The first reader may be starting still: it listens once its lock is taken.
    while (true) {
        socket.connectToServer(serverName(dir_));
        if (socket.waitForConnected(250)) break;
        if (clock.elapsed() > timeoutMs) return Start::Unreachable;
        QThread::msleep(100);
    }
    socket.write(book.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs)) return Start::Unreachable;
    while (!socket.canReadLine()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket.waitForReadyRead(static_cast<int>(left)))
            return Start::Unreachable;
    }
    return socket.readLine().trimmed() == "ok" ? Start::HandedOver : Start::Unreachable;
}

void SingleReader::listen() {
    server_ = std::make_unique<QLocalServer>();
    // Only this user's processes may hand a book over.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(dir_);
    // A socket left by a reader that crashed: this reader holds the lock now.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) return; // later starts then find no reader and say so
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) {
                    if (socket->bytesAvailable() > MaxMessageBytes) socket->abort();
                    return;
                }
                const std::optional<QString> handed = bookOfHandOverLine(socket->readLine());
                if (!handed) { // no line a start writes: not answered, nothing opened
                    socket->abort();
                    return;
                }
                const QString& book = *handed;
                socket->write("ok\n");
                socket->flush();
                socket->disconnectFromServer();
                emit bookHanded(book);
            });
        }
    });
}

std::optional<QString> bookOfHandOverLine(QByteArrayView line) {
    if (!line.endsWith('\n')) return std::nullopt;
    line.chop(1); // the line's end; a path may end in blanks
    if (line.contains('\0') || line.contains('\n') || line.contains('\r')) return std::nullopt;
    const QString book = QString::fromUtf8(line);
    // Bytes that are not UTF-8 come back otherwise (as U+FFFD).
    if (book.toUtf8() != line || (!book.isEmpty() && !QDir::isAbsolutePath(book)))
        return std::nullopt;
    return book;
}
