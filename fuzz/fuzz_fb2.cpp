// Fuzz target of the FictionBook reading: the input is a FictionBook document or a ZIP
// archive that holds one. Every input gives text or a reason and never a crash; the text has
// its lines ending in CR LF (no lone CR or LF) and a book read without a reason holds text.
#include "formats/fb2/Fb2Conversion.h"

#include "FuzzChecks.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Reads at most this much from a fuzzed archive, so that a run stays quick.
constexpr qint64 FuzzLimit = qint64(16) << 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const ConvertedBook book = ConvertFromFb2(bytes, FuzzLimit);
    if (!book.ok()) return 0;
    if (book.text.trimmed().isEmpty()) std::abort();
    checkCrLfLines(book.text);
    return 0;
}
