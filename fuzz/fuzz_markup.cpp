// Fuzz target of the markup conversion: any bytes, as lines and as a whole markup file, give
// a result and never a crash. Each line loses characters only (the tags it removes), keeps
// them in order, and gives the same result as the step-by-step tag rule wherever that rule
// comes to an end.
#include "../tests/formats/LiteralTagRule.h"
#include "FuzzChecks.h"
#include "formats/MarkupConversion.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

// Whether `part` can be made from `whole` by leaving characters out.
bool isSubsequence(const QString& part, const QString& whole) {
    qsizetype j = 0;
    for (qsizetype i = 0; i < whole.size() && j < part.size(); ++i)
        if (whole[i] == part[j]) ++j;
    return j == part.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        const QString result = RemoveTags(line);
        if (result.size() > line.size() || !isSubsequence(result, line)) std::abort();
        if (line.size() <= 256) {
            const std::optional<QString> literal = literalTagRule(line);
            if (literal && *literal != result) std::abort();
        }
        const QString converted = ConvertMarkupLine(line);
        if (line.contains(QLatin1String("<!")) ? !converted.isEmpty() : converted != result)
            std::abort();
    }

    const ConvertedBook book = ConvertFromHTML(bytes);
    if (book.ok()) {
        checkCrLfLines(book.text);
        if (book.text.count(QLatin1String("\r\n")) > MaxMarkupLines) std::abort();
    }
    return 0;
}
