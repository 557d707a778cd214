// Fuzz target of the RTF reader: any bytes give text or nothing, never a crash or a hang,
// and the text is always well-formed UTF-16.
#include "formats/rtf/RtfReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = rtfToPlainText(bytes);
    if (text && !text->isValidUtf16()) std::abort();
    return 0;
}
