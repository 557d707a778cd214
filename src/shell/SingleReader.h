#pragma once
// One reader per program directory. Two readers on one directory would each write Book.prf
// and the per-book files from their own tables at quit, and the later would drop what the
// other added. The first reader on a directory holds a lock file there (a lock left by a
// reader that crashed is taken over) and listens for later starts; a later start hands its
// book, if any, to the reader that runs and ends at once, having touched no file. Where no
// lock file can be made, no reader starts on the directory: it could not tell a second one.
//
// The hand-over socket lives in a folder only this user can enter ($XDG_RUNTIME_DIR, else a
// folder of mode 0700 of the user's own in the temporary folder), and both ends check that
// the other is a process of the same user. A hand-over takes three steps: the later start
// sends the book, the reader answers "ok", the later start says "open". The reader opens
// the book only on that last word, so a start that gave up waiting (a reader stopped or too
// busy to answer in time) has handed nothing over, and the book never opens behind its back.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>
#include <sys/types.h>

class QLocalServer;

class SingleReader : public QObject {
    Q_OBJECT
  public:
    // programDir: the program directory of this start.
    explicit SingleReader(const QString& programDir, QObject* parent = nullptr);
    ~SingleReader() override; // takes the socket away

    enum class Start {
        First,       // this reader holds the directory: start as usual
        HandedOver,  // a reader runs there and took the book (or came to the front): end now
        Unreachable, // a reader holds the directory but did not take the book: end now, touch
                     // nothing
        NoLock       // no lock file can be made in the directory: end now, touch nothing
    };
    // Takes the directory, or hands book (an absolute path, or empty) to the reader that holds
    // it, waiting at most timeoutMs for its answer.
    Start start(const QString& book, int timeoutMs = 5000);
    // Why the last start was Unreachable or NoLock, when more is known than that; else empty.
    QString problem() const { return problem_; }

    // Stops listening and removes the socket, so that no later start finds it: at the end of
    // the run, which ends the process without running destructors.
    void stopListening();

    // Gives the directory up at a normal end: the lock file is removed. The process ends
    // without running destructors, so this is the one place the lock goes.
    void release();

    // The lock file in the program directory.
    static QString lockFileName() { return QStringLiteral("folvane.lock"); }
    // The socket the first reader listens on for the directory: the same for every spelling of
    // the directory, and another for every other directory. Empty when there is no safe folder
    // for it (socketFolder).
    static QString serverName(const QString& programDir);

    // The folder the sockets live in: $XDG_RUNTIME_DIR when it is set and passes
    // socketFolderProblem, else "folvane-UID" in the temporary folder, made with mode 0700 when
    // missing and then checked the same way. Empty, with the reason in why, when neither will do.
    static QString socketFolder(QString* why = nullptr);
    // Why dir may not hold this user's sockets (empty when it may): it must be a folder, not a
    // link, owned by user `self`, which nobody else may enter or write (mode 0700).
    static QString socketFolderProblem(const QString& dir, uid_t self);
    // The user id of the process at the other end of a connected local socket; nothing when the
    // system cannot tell.
    static std::optional<uid_t> peerUserId(qintptr socketDescriptor);
    // Whether a book may go to or come from that peer: only when it is known to run as `self`.
    static bool peerIsTrusted(std::optional<uid_t> peer, uid_t self) { return peer == self; }

  signals:
    // A later start on this directory handed over a book (empty: none, come to the front).
    void bookHanded(const QString& book);

  private:
    void listen();
    void serve(class QLocalSocket* socket);

    QString dir_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
    QString problem_;
};
