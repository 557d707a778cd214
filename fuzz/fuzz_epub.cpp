// Fuzz target of the EPUB reading. The first byte chooses what the rest is:
//   0  an XHTML document, read alone;
//   1  a whole EPUB book (a ZIP archive);
//   2  the package document of a book whose container and first document are sound;
//   3  the container.xml of a book whose package and document are sound.
// Every input gives text or a reason and never a crash. The text of a document or a book
// has its lines ending in CR LF (no lone CR or LF), and a book read without a reason holds
// text and ends in CR LF.
#include "../tests/support/EpubMaker.h"
#include "FuzzChecks.h"
#include "formats/epub/EpubConversion.h"
#include "formats/html/XhtmlText.h"

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkBook(const ConvertedBook& book) {
    if (book.ok()) {
        if (book.text.isEmpty() || book.documents == 0) std::abort();
        checkCrLfLines(book.text);
    } else if (!book.text.isEmpty()) {
        std::abort();
    }
}

// Unpacks at most this much from a fuzzed archive, so that a run stays quick.
constexpr qint64 FuzzLimit = qint64(16) << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    switch (data[0] % 4) {
    case 0: {
        TextSink sink;
        AppendXhtmlText(bytes, sink);
        checkCrLfLines(sink.finish());
        return 0;
    }
    case 1:
        checkBook(ConvertFromEpub(bytes, FuzzLimit));
        return 0;
    default:
        break;
    }
    // In memory where there is such a place.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/fuzz_epub-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/fuzz_epub-XXXXXX"));
    std::vector<ZipFile> files = simpleEpub({"<p>Text</p>"});
    if (data[0] % 4 == 2)
        files.back().bytes = bytes;
    else
        files[1].bytes = bytes;
    const QString path = dir.path() + QStringLiteral("/book.epub");
    if (!writeZip(path, files).isEmpty()) std::abort();
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly)) std::abort();
    checkBook(ConvertFromEpub(written.readAll(), FuzzLimit));
    return 0;
}
