// Fuzz target of loading a book file as the open command does, for every kind of book in the
// table of BookFormats.h: the bytes are written as a book of each kind (named by the kind's
// first extension) and loaded through its converter, when it has one, and the rich-text
// control. Each gives text or a reason, never both and never a crash; a converted book's text
// has its lines ending in CR LF. A new kind of book in the table is fuzzed here as it is.
#include "formats/BookFormats.h"
#include "open/BookLoading.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // In memory where there is such a place: every conversion syncs its file to disk.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_bookfile-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_bookfile-XXXXXX"));
    // Each run starts from an empty book directory: a converted text of another book's bytes
    // would take a free name beside the earlier ones, and thousands of them slow every run.
    const QString work = dir.path() + QStringLiteral("/work");
    if (!QDir(work).removeRecursively() || !QDir().mkpath(work)) std::abort();
    for (const BookFormat& format : BookFormats()) {
        const QString path = dir.path() + QStringLiteral("/book.") + format.extensions.first();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            std::abort();
        file.close();
        const RichTextControl::Reading book = ReadBookAsOpened(path, work);
        if (book.text.has_value() == !book.error.isEmpty()) std::abort();
        if (book.text && format.converter && !book.text->isEmpty() &&
            !book.text->endsWith(QLatin1String("\r\n")))
            std::abort();
    }
    return 0;
}
