// Fuzz target of the line joiner: any text is joined without a crash, keeps its length, and
// changes nothing but the breaks it names: a joined LF (or lone CR) becomes a blank, a
// joined CR LF a blank and a zero-width space.
#include "pages/LineJoining.h"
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
    const std::vector<qsizetype> breaks = joinableBreaks(text);
    const QString joined = joinBrokenLines(text);
    check(joined.size() == text.size());
    qsizetype at = 0; // the text up to here is checked
    for (const qsizetype b : breaks) {
        check(b >= at && b < text.size());
        check(QStringView(joined).mid(at, b - at) == QStringView(text).mid(at, b - at));
        if (text[b] == u'\r' && b + 1 < text.size() && text[b + 1] == u'\n') {
            check(joined[b] == u' ' && joined[b + 1] == JoinedCrLfSecond);
            at = b + 2;
        } else { // LF, or a CR alone (the line end of old Macintosh files)
            check((text[b] == u'\n' || text[b] == u'\r') && joined[b] == u' ');
            at = b + 1;
        }
    }
    check(QStringView(joined).mid(at) == QStringView(text).mid(at));
    return 0;
}
