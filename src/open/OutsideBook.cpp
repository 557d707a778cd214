#include "open/OutsideBook.h"

#include "formats/ConvertedText.h"
#include "open/Import.h"
#include "open/OpenPipeline.h"
#include "open/PathRoutines.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// One spelling of a path for comparing: the file it names once links are followed, or the
// cleaned absolute path of a file that is not there.
QString comparable(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

int ListedEntryFor(const std::vector<BookEntry>& books, const QString& bookDir,
                   const QString& path) {
    const QStringList candidates = {comparable(path), comparable(ImportTargetPath(bookDir, path))};
    for (size_t i = 0; i < books.size(); ++i)
        if (candidates.contains(comparable(books[i].BookPath))) return static_cast<int>(i);
    // A converted book: the listed text that was made from this very file, whatever its name.
    if (ConversionStatus(path).isEmpty()) return -1;
    for (size_t i = 0; i < books.size(); ++i)
        if (textMadeFrom(books[i].BookPath, path)) return static_cast<int>(i);
    return -1;
}

QString OutsideBookRefusal(const QString& path) {
    QFile file;
    QString why;
    const ReadStatus status = openRegularFile(file, path, &why);
    if (status != ReadStatus::Ok) {
        // The message names the file: the reason without its name, as a sentence.
        return bookNotOpenedMessage(path, asSentence(readFailureReason(path, status, why)));
    }
    if (file.size() == 0 && file.read(1).isEmpty())
        return bookNotOpenedMessage(path, QStringLiteral("The file is empty."));
    return QString();
}
