// Speed of the RTF reader on a book-sized file. Builds an RTF document in memory from a
// Windows-1252 text with LF line ends (the shared War and Peace by default, or argv[1]):
// every line becomes a paragraph, 8-bit bytes become \'hh escapes, every 20th paragraph is
// wrapped in a formatting group and every 7th gets a \uN character (with its \'3f
// fallback). Prints the median speed of seven runs.
#include "formats/rtf/RtfReader.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

QByteArray bookToRtf(const QByteArray& book) {
    QByteArray rtf;
    rtf.reserve(book.size() * 5 / 4 + 4096);
    rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1"
           "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}"
           "{\\f1\\fswiss\\fcharset204 Arial Cyr;}}\n"
           "{\\colortbl;\\red0\\green0\\blue0;}\n"
           "{\\*\\generator folvane-rtf-bench;}\n"
           "\\pard\\plain\\f0\\fs24 ";
    static const char hex[] = "0123456789abcdef";
    static const char* const unicodeWords[] = {"\\u8212\\'3f", "\\u1040\\'3f", "\\u8220\\'3f",
                                               "\\u-3913\\'3f", "\\u20320\\'3f"};
    int paragraph = 0;
    qsizetype start = 0;
    while (start < book.size()) {
        qsizetype end = book.indexOf('\n', start);
        if (end < 0) end = book.size();
        const bool grouped = paragraph % 20 == 0;
        if (grouped) rtf += "{\\i\\cf1 ";
        for (qsizetype i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(book[i]);
            if (c == '\\' || c == '{' || c == '}') {
                rtf += '\\';
                rtf += static_cast<char>(c);
            } else if (c >= 0x80) {
                rtf += "\\'";
                rtf += hex[c >> 4];
                rtf += hex[c & 15];
            } else if (c != '\r') {
                rtf += static_cast<char>(c);
            }
        }
        if (paragraph % 7 == 3) rtf += unicodeWords[paragraph % 5];
        if (grouped) rtf += '}';
        rtf += "\\par\n";
        ++paragraph;
        start = end + 1;
    }
    rtf += "}\n";
    return rtf;
}

} // namespace

int main(int argc, char** argv) {
    const QString path =
        argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(FOLVANE_DEFAULT_BOOK);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray rtf = bookToRtf(file.readAll());

    std::vector<double> speeds;
    qsizetype chars = 0;
    for (int run = 0; run < 7; ++run) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QString> text = rtfToPlainText(rtf);
        const qint64 ns = std::max<qint64>(timer.nsecsElapsed(), 1);
        if (!text) {
            std::fprintf(stderr, "the generated document was not read as RTF\n");
            return 1;
        }
        chars = text->size();
        speeds.push_back(static_cast<double>(rtf.size()) / 1e6 / (static_cast<double>(ns) / 1e9));
    }
    std::sort(speeds.begin(), speeds.end());
    std::printf("rtf_mb_per_s: %.1f\n", speeds[speeds.size() / 2]);
    std::printf("rtf_bytes: %lld\n", static_cast<long long>(rtf.size()));
    std::printf("rtf_text_chars: %lld\n", static_cast<long long>(chars));
    return 0;
}
