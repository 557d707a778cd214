// Fuzz target of the headings finder (the contents of a plain text): any text gives
// contents or none without a crash; each entry is a heading that stands where it says, in
// the order of the text, and its place in the pagination's text is no later than in the book.
#include "contents/Headings.h"
#include "platform/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
void check(bool ok) {
    if (!ok) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> decoded = decodeTextFile(bytes);
    if (!decoded) return 0;
    const QString& text = *decoded;
    qint64 previous = -1;
    for (const ContentsEntry& e : findHeadings(text)) {
        check(e.level >= 1 && e.offset > previous && e.offset < text.size());
        check(!e.title.isEmpty() && e.title == e.title.simplified());
        check(text.at(e.offset) == e.title.at(0));
        previous = e.offset;
        const qint64 paginated = paginationOffset(text, e.offset);
        check(paginated >= 0 && paginated <= e.offset);
    }
    return 0;
}
