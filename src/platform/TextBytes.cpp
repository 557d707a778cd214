#include "platform/TextBytes.h"

std::optional<QStringConverter::Encoding> unmarkedUtf16Encoding(QByteArrayView sample) {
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
    if (zeroEven * 10 >= pairs * 7 && zeroOdd * 20 <= pairs)
        return QStringConverter::Encoding::Utf16BE;
    return std::nullopt;
}
