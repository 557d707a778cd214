// Fuzz target of the plain-book decoding: any bytes give text or "not text", never a crash.
// Valid UTF-8 without a byte-order mark and without control characters is read as UTF-8 exactly,
// and text never grows past one character per byte.
#include "formats/TextDecoding.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> text = decodePlainBook(bytes);
    if (bytes.isEmpty() && (!text || !text->isEmpty())) std::abort();
    if (text && text->size() > bytes.size()) std::abort();

    bool plain = !bytes.startsWith("\xEF\xBB\xBF") && !bytes.startsWith("\xFF\xFE") &&
                 !bytes.startsWith("\xFE\xFF") && !bytes.startsWith(QByteArray("\0\0\xFE\xFF", 4));
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r') || b == 0x7F) plain = false;
    }
    if (plain && QUtf8StringView(bytes).isValidUtf8()) {
        if (!text || *text != QString::fromUtf8(bytes)) std::abort();
    }
    return 0;
}
