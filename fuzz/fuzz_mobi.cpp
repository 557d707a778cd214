// Fuzz target of the Kindle book reading (libmobi and the HTML reader behind it): every
// input gives text or a reason and never a crash; the text has its lines ending in CR LF
// (no lone CR or LF) and a book read without a reason holds text.
#include "formats/mobi/MobiConversion.h"

#include "FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ConvertedBook book = ConvertFromMobi(bytes);
    if (!book.ok()) return 0;
    if (book.text.trimmed().isEmpty()) std::abort();
    checkCrLfLines(book.text);
    return 0;
}
