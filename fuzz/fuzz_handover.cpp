// Fuzz target of the line a later start hands a book over in: any bytes give a book or
// nothing without a crash; a book given is no path or an absolute one, on one line, and
// handed over again it comes out the same.
#include "shell/SingleReader.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray line(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> book = bookOfHandOverLine(line);
    if (!book) return 0;
    if (!book->isEmpty() && !QDir::isAbsolutePath(*book)) std::abort();
    if (book->contains(u'\0') || book->contains(u'\n') || book->contains(u'\r')) std::abort();
    if (book->toUtf8() + '\n' != line) std::abort();
    if (bookOfHandOverLine(book->toUtf8() + '\n') != book) std::abort();
    return 0;
}
