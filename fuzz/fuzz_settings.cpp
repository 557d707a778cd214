// Fuzz target of the reader's settings file (Folvane.ini): any bytes, read as the file is,
// give settings without a crash, and the settings written back as lines read back the same.
#include "platform/ReaderSettings.h"
#include "platform/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = decodeTextFile(bytes);
    if (!text) return 0;
    ReaderSettings settings;
    settings.parse(splitTextLines(*text));
    const QStringList lines = settings.lines();
    ReaderSettings again;
    again.parse(lines);
    if (again.lines() != lines) std::abort();
    if (again.pageColours() != settings.pageColours() ||
        again.reopenWhereStopped() != settings.reopenWhereStopped() ||
        again.keepPlaceOnResize() != settings.keepPlaceOnResize())
        std::abort();
    return 0;
}
