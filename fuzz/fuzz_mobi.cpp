// Fuzz target of the Kindle book reading (libmobi and the HTML reader behind it): every
// input gives text or a reason and never a crash; the text has its lines ending in CR LF
// (no lone CR or LF) and a book read without a reason holds text.
#include "FuzzLines.h"
#include "formats/mobi/MobiConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MobiText book = ConvertMobiData(bytes);
    if (book.ok != book.error.isEmpty()) std::abort();
    if (!book.ok) return 0;
    const QString& text = book.text;
    if (text.trimmed().isEmpty() || !text.endsWith(QLatin1String("\r\n"))) std::abort();
    if (!linesEndInCrLf(text)) std::abort();
    return 0;
}
