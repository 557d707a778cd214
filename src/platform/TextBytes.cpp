#include "platform/TextBytes.h"

#include <array>

namespace {
// 0x80 to 0x9F; the five bytes the code page leaves free keep their own value.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace

std::optional<QStringConverter::Encoding> unmarkedUtf16Encoding(QByteArrayView sample) {
    // An odd last byte is ignored: 5 bytes make 2 pairs, the fewest that are judged.
    const qsizetype pairs = sample.size() / 2;
    if (pairs < 2) return std::nullopt;
    qsizetype zeroEven = 0, zeroOdd = 0;
    for (qsizetype i = 0; i < pairs * 2; i += 2) {
        zeroEven += sample[i] == 0;
        zeroOdd += sample[i + 1] == 0;
    }
    // Most of one side zero, hardly any of the other.
    if (zeroOdd * 10 >= pairs * 7 && zeroEven * 20 <= pairs)
        return QStringConverter::Encoding::Utf16LE;
    // Of 100 pairs, at least 70 need a zero on one side and at most 5 on the other. Below 20
    // pairs, a single zero on the other side rules the encoding out.
    if (zeroEven * 10 >= pairs * 7 && zeroOdd * 20 <= pairs)
        return QStringConverter::Encoding::Utf16BE;
    return std::nullopt;
}

char16_t windows1252Char(unsigned char byte) {
    return (byte >= 0x80 && byte < 0xA0) ? Windows1252High[byte - 0x80] : char16_t{byte};
}

QString decodeWindows1252(QByteArrayView bytes) {
    // One look-up a byte in a table of all 256: a big book decodes in a few milliseconds.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int b = 0; b < 256; ++b)
            t[static_cast<size_t>(b)] = windows1252Char(static_cast<unsigned char>(b));
        return t;
    }();
    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    for (qsizetype i = 0, n = bytes.size(); i < n; ++i)
        out[i] = table[in[i]];
    return text;
}
