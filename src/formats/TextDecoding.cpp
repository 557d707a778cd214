#include "formats/TextDecoding.h"

#include "platform/TextBytes.h"

#include <QStringDecoder>
#include <uchardet/uchardet.h>

#include <algorithm>
#include <memory>

namespace {

// How much of the start of a file the binary test and the encoding guess look at.
constexpr qsizetype BinarySample = qsizetype{8} * 1024;
constexpr qsizetype GuessSample = qsizetype{256} * 1024;

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix) {
    if (bytes.size() < static_cast<qsizetype>(prefix.size())) return false;
    qsizetype i = 0;
    for (unsigned char b : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != b) return false;
    return true;
}

QString decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Byte-order marks, longest first: UTF-32 before UTF-16, whose mark begins the same way.
std::optional<QString> decodeByMark(const QByteArray& bytes) {
    using E = QStringConverter::Encoding;
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF})) return decodeWith(E::Utf8, bytes.sliced(3));
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return decodeWith(E::Utf32LE, bytes.sliced(4));
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return decodeWith(E::Utf32BE, bytes.sliced(4));
    if (startsWith(bytes, {0xFF, 0xFE})) return decodeWith(E::Utf16LE, bytes.sliced(2));
    if (startsWith(bytes, {0xFE, 0xFF})) return decodeWith(E::Utf16BE, bytes.sliced(2));
    return std::nullopt;
}

// Binary data: more than one in twenty bytes a control character that text does not use.
// Zero bytes count as such, except for the first two: a text with a stray zero byte or two
// (left by an old editor or a transfer) is still a text.
constexpr qsizetype ForgivenZeroBytes = 2;

bool looksBinary(QByteArrayView sample) {
    qsizetype controls = 0;
    qsizetype zeros = 0;
    for (char ch : sample) {
        const auto b = static_cast<unsigned char>(ch);
        if (b == 0) {
            if (++zeros > ForgivenZeroBytes) ++controls;
            continue;
        }
        const bool textControl =
            b == '\t' || b == '\n' || b == '\r' || b == '\f' || b == '\v' || b == 0x1A || b == 0x1B;
        if ((b < 0x20 && !textControl) || b == 0x7F) ++controls;
    }
    return controls * 20 > sample.size();
}

// Zero characters show as nothing in a page; they are dropped from the text.
QString withoutZeros(QString text) {
    text.remove(QChar(u'\0'));
    return text;
}

// What the encoding guess looks at: only bytes above 0x7F tell code pages apart, so the
// sample begins at the line of the first of them (a book may open with a long preface in
// plain ASCII) and is long enough for any guess, short enough to keep the open quick.
QByteArrayView guessSample(QByteArrayView bytes) {
    const auto high = std::find_if(bytes.begin(), bytes.end(),
                                   [](char c) { return static_cast<unsigned char>(c) > 0x7F; });
    qsizetype from = high - bytes.begin();
    while (from > 0 && bytes[from - 1] != '\n' && bytes[from - 1] != '\r')
        --from;
    return bytes.sliced(from, std::min(bytes.size() - from, GuessSample));
}

// The name of the encoding uchardet guesses from the sample; empty when it has no guess.
QByteArray guessEncoding(QByteArrayView sample) {
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    if (!detector) return QByteArray();
    if (uchardet_handle_data(detector.get(), sample.data(), static_cast<size_t>(sample.size())) !=
        0)
        return QByteArray();
    uchardet_data_end(detector.get());
    const char* name = uchardet_get_charset(detector.get());
    return name ? QByteArray(name).toUpper() : QByteArray();
}

std::optional<QString> decodeText(const QByteArray& bytes) {
    if (bytes.isEmpty()) return QString();
    if (std::optional<QString> text = decodeByMark(bytes)) return text;

    const QByteArrayView start = QByteArrayView(bytes).first(std::min(bytes.size(), BinarySample));
    if (const auto utf16 = unmarkedUtf16Encoding(start)) {
        QString text = decodeWith(*utf16, bytes);
        // Whatever its zero bytes said, it must still read as text.
        if (!looksBinary(QStringView(text).first(std::min(text.size(), BinarySample / 2)).toUtf8()))
            return text;
        return std::nullopt;
    }
    if (looksBinary(start)) return std::nullopt;
    // Stray zero bytes would only confuse the encoding guess.
    if (bytes.contains('\0')) {
        QByteArray text = bytes;
        return decodeText(text.removeIf([](char c) { return c == 0; }));
    }

    if (QByteArrayView(bytes).isValidUtf8()) return QString::fromUtf8(bytes);

    QByteArray guess = guessEncoding(guessSample(bytes));
    // Latin-1 and plain ASCII are read as their superset Windows-1252, which gives the bytes
    // 0x80 to 0x9F their printable meaning (curly quotes, dashes).
    if (guess.isEmpty() || guess == "ASCII" || guess == "ISO-8859-1" || guess == "WINDOWS-1252")
        return decodeWindows1252(bytes);
    QStringDecoder guessed(guess.constData(), QStringConverter::Flag::Stateless);
    if (guessed.isValid()) return guessed.decode(bytes);
    return decodeWindows1252(bytes);
}

} // namespace

std::optional<QString> decodePlainBook(const QByteArray& bytes) {
    std::optional<QString> text = decodeText(bytes);
    if (text && text->contains(QChar(u'\0'))) return withoutZeros(std::move(*text));
    return text;
}
