#pragma once
// One reader per program directory. Two readers on one directory would each write Book.prf
// and the per-book files from their own tables at quit, and the later would drop what the
// other added. The first reader on a directory holds a lock file there (a lock left by a
// reader that crashed is taken over) and listens for later starts; a later start hands its
// book, if any, to the reader that runs and ends at once, having touched no file.
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class QLocalServer;

// The book a later start hands over in its line (its path in UTF-8, then a line feed; an
// empty path for none), or nothing for a line that no start writes: one without its line
// feed, not UTF-8, holding a NUL or a line break, or whose path is not absolute.
std::optional<QString> bookOfHandOverLine(QByteArrayView line);

class SingleReader : public QObject {
    Q_OBJECT
  public:
    // programDir: the program directory of this start.
    explicit SingleReader(const QString& programDir, QObject* parent = nullptr);
    ~SingleReader() override;

    enum class Start {
        First,      // this reader holds the directory: start as usual
        HandedOver, // a reader runs there and took the book (or came to the front): end now
        Unreachable // a reader holds the directory but did not answer: end now, touch nothing
    };
    // Takes the directory, or hands book (an absolute path, or empty) to the reader that holds
    // it, waiting at most timeoutMs for its answer.
    Start start(const QString& book, int timeoutMs = 5000);

    // The lock file in the program directory.
    static QString lockFileName() { return QStringLiteral("folvane.lock"); }
    // The name the first reader listens on for the directory: the same for every spelling of
    // the directory, and another for every other directory.
    static QString serverName(const QString& programDir);

  signals:
    // A later start on this directory handed over a book (empty: none, come to the front).
    void bookHanded(const QString& book);

  private:
    void listen();

    QString dir_;
    QLockFile lock_;
    std::unique_ptr<QLocalServer> server_;
};
