// Fuzz target of the window layout file reader: any bytes give a result, never a crash; the
// window state is 0, 1 or 2 when given, and the values read write back to the same values.
#include "platform/TextFile.h"
#include "shell/LayoutFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = decodeTextFile(bytes);
    if (!text) return 0; // no text: the reader never reads it
    const QStringList lines = splitTextLines(*text);
    const QLocale german(QLocale::German, QLocale::Germany);
    for (const QLocale& locale : {QLocale::c(), german}) {
        const LayoutRead read = parseLayoutLines(lines, locale);
        if (read.windowState && (*read.windowState < 0 || *read.windowState > 2)) std::abort();
        if (read.complete && lines.size() < LayoutLineCount) std::abort();
        if (!read.complete) continue;
        LayoutValues values{};
        for (int i = 0; i < LayoutLineCount; ++i) {
            if (!read.values[i]) std::abort();
            values[i] = *read.values[i];
        }
        const LayoutRead again = parseLayoutLines(formatLayoutLines(values, locale), QLocale::c());
        if (!again.complete) std::abort();
        for (int i = 0; i < LayoutLineCount; ++i)
            if (again.values[i] != read.values[i]) std::abort();
    }
    return 0;
}
