#include "formats/rtf/RtfCodePages.h"

#include <QByteArray>
#include <QStringDecoder>

namespace {

// Which bytes open a two-byte character.
enum class LeadBytes { None, ShiftJis, Generic };

LeadBytes leadBytesOf(int codePage) {
    switch (codePage) {
    case 932:   // Shift_JIS (Windows)
    case 10001: // Mac Japanese
        return LeadBytes::ShiftJis;
    case 936:   // GBK
    case 949:   // Unified Hangul
    case 950:   // Big5
    case 1361:  // Johab
    case 10002: // Mac Big5
    case 10003: // Mac Korean
    case 10008: // Mac simplified Chinese
    case 20932: // EUC-JP
    case 51932:
    case 51936: // EUC-CN
    case 51949: // EUC-KR
    case 54936: // GB 18030
        return LeadBytes::Generic;
    default:
        return LeadBytes::None;
    }
}

bool isLeadByte(LeadBytes kind, unsigned char b) {
    switch (kind) {
    case LeadBytes::ShiftJis:
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case LeadBytes::Generic:
        return b >= 0x81 && b <= 0xFE;
    case LeadBytes::None:
        break;
    }
    return false;
}

// The decoder names (ICU aliases) of the code pages RTF files name. Code pages not listed
// are tried as "windows-N", "cpN" and "ibm-N".
const char* codecNameOf(int codePage) {
    switch (codePage) {
    case 437:
        return "IBM437";
    case 708:
        return "ISO-8859-6";
    case 850:
        return "IBM850";
    case 852:
        return "IBM852";
    case 855:
        return "IBM855";
    case 857:
        return "IBM857";
    case 860:
        return "IBM860";
    case 861:
        return "IBM861";
    case 862:
        return "IBM862";
    case 863:
        return "IBM863";
    case 864:
        return "IBM864";
    case 865:
        return "IBM865";
    case 866:
        return "IBM866";
    case 869:
        return "IBM869";
    case 874:
        return "windows-874";
    case 932:
        return "Shift_JIS";
    case 936:
        return "GBK";
    case 949:
        return "windows-949";
    case 950:
        return "Big5";
    case 10000:
        return "macintosh";
    case 10001:
        return "Shift_JIS";
    case 10002:
        return "Big5";
    case 10003:
        return "EUC-KR";
    case 10006:
        return "x-mac-greek";
    case 10007:
        return "x-mac-cyrillic";
    case 10008:
        return "GB2312";
    case 10029:
        return "x-mac-ce";
    case 10081:
        return "x-mac-turkish";
    case 20866:
        return "KOI8-R";
    case 21866:
        return "KOI8-U";
    case 20932:
    case 51932:
        return "EUC-JP";
    case 51936:
        return "GB2312";
    case 51949:
        return "EUC-KR";
    case 54936:
        return "GB18030";
    case 65001:
        return "UTF-8";
    default:
        return nullptr;
    }
}

std::unique_ptr<QStringDecoder> openDecoder(int codePage) {
    std::vector<QByteArray> names;
    if (const char* name = codecNameOf(codePage)) names.emplace_back(name);
    if (codePage >= 28591 && codePage <= 28606)
        names.push_back("ISO-8859-" + QByteArray::number(codePage - 28590));
    names.push_back("windows-" + QByteArray::number(codePage));
    names.push_back("cp" + QByteArray::number(codePage));
    names.push_back("ibm-" + QByteArray::number(codePage));
    for (const QByteArray& name : names) {
        auto decoder =
            std::make_unique<QStringDecoder>(name.constData(), QStringConverter::Flag::Stateless);
        if (decoder->isValid()) return decoder;
    }
    return nullptr;
}

// The Symbol font from 0x20 to 0x7E and from 0xA0 to 0xFE, in Unicode. Bytes the font
// leaves empty keep their private-use place U+F000 + byte.
constexpr char16_t SymbolLow[95] = {
    0x0020, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220B, // 20-27
    0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F, // 28-2F
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, // 30-37
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, // 38-3F
    0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393, // 40-47
    0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F, // 48-4F
    0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9, // 50-57
    0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F, // 58-5F
    0x203E, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3, // 60-67
    0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF, // 68-6F
    0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9, // 70-77
    0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C,         // 78-7E
};
constexpr char16_t SymbolHigh[95] = {
    0x20AC, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663, // A0-A7
    0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193, // A8-AF
    0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022, // B0-B7
    0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x23D0, 0x23AF, 0x21B5, // B8-BF
    0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229, // C0-C7
    0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209, // C8-CF
    0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5, // D0-D7
    0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3, // D8-DF
    0x25CA, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x239B, 0x239C, // E0-E7
    0x239D, 0x23A1, 0x23A2, 0x23A3, 0x23A7, 0x23A8, 0x23A9, 0x23AA, // E8-EF
    0xF0F0, 0x232A, 0x222B, 0x2320, 0x23AE, 0x2321, 0x239E, 0x239F, // F0-F7
    0x23A0, 0x23A4, 0x23A5, 0x23A6, 0x23AB, 0x23AC, 0x23AD,         // F8-FE
};

// The Wingdings bullets that lists use.
char16_t wingdingsChar(unsigned char byte) {
    switch (byte) {
    case 0x6C:
        return 0x25CF; // black circle
    case 0x6E:
        return 0x25A0; // black square
    case 0x71:
        return 0x2751; // shadowed white square
    case 0x76:
        return 0x2756; // black diamond minus white X
    case 0x9F:
        return 0x2022; // bullet
    case 0xA7:
        return 0x25AA; // small black square
    case 0xA8:
        return 0x25FB; // white medium square
    case 0xD8:
        return 0x27A2; // three-D arrowhead
    case 0xFC:
        return 0x2713; // check mark
    default:
        return static_cast<char16_t>(0xF000 + byte);
    }
}

// Font names compare without case and without surrounding spaces.
bool isFontName(std::string_view name, std::string_view wanted) {
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ')
        name.remove_suffix(1);
    if (name.size() != wanted.size()) return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != wanted[i]) return false;
    }
    return true;
}

} // namespace

int rtfCodePageOfFontName(std::string_view fontName) {
    if (isFontName(fontName, "symbol")) return RtfCodePageSymbol;
    if (isFontName(fontName, "wingdings")) return RtfCodePageWingdings;
    return 0;
}

int rtfCodePageOfCharset(int charset, std::string_view fontName) {
    switch (charset) {
    case 0:
        return 1252;
    case 2:
        if (const int cp = rtfCodePageOfFontName(fontName); cp != 0) return cp;
        return RtfCodePageSymbolOther;
    case 77:
        return 10000; // Mac Roman
    case 78:
        return 10001; // Mac Japanese
    case 79:
        return 10003; // Mac Korean
    case 80:
        return 10008; // Mac simplified Chinese
    case 81:
        return 10002; // Mac traditional Chinese
    case 83:
        return 10005; // Mac Hebrew
    case 84:
        return 10004; // Mac Arabic
    case 85:
        return 10006; // Mac Greek
    case 86:
        return 10081; // Mac Turkish
    case 87:
        return 10021; // Mac Thai
    case 88:
        return 10029; // Mac Central European
    case 89:
        return 10007; // Mac Cyrillic
    case 128:
        return 932; // Japanese
    case 129:
        return 949; // Korean
    case 130:
        return 1361; // Korean (Johab)
    case 134:
        return 936; // simplified Chinese
    case 136:
        return 950; // traditional Chinese
    case 161:
        return 1253; // Greek
    case 162:
        return 1254; // Turkish
    case 163:
        return 1258; // Vietnamese
    case 177:
        return 1255; // Hebrew
    case 178: // Arabic
    case 179:
    case 180:
        return 1256;
    case 181:
        return 1255;
    case 186:
        return 1257; // Baltic
    case 204:
        return 1251; // Cyrillic
    case 222:
        return 874; // Thai
    case 238:
        return 1250; // Central European
    case 254:
        return 437; // PC 437
    case 255:
        return 850; // OEM
    default:
        return 0; // DEFAULT_CHARSET (1) and unknown charsets
    }
}

char16_t rtfSymbolFontChar(int codePage, unsigned char byte) {
    if (codePage == RtfCodePageSymbol) {
        if (byte >= 0x20 && byte <= 0x7E) return SymbolLow[byte - 0x20];
        if (byte >= 0xA0 && byte <= 0xFE) return SymbolHigh[byte - 0xA0];
    } else if (codePage == RtfCodePageWingdings) {
        if (byte == 0x20) return 0x0020;
        return wingdingsChar(byte);
    } else if (byte == 0x20) {
        return 0x0020;
    }
    return static_cast<char16_t>(0xF000 + byte);
}

struct RtfCodePageDecoder::Codec {
    int codePage = 0;
    LeadBytes lead = LeadBytes::None;
    std::unique_ptr<QStringDecoder> decoder; // set for multi-byte code pages only
    std::array<char16_t, 256> table{};       // single-byte code pages
};

RtfCodePageDecoder::RtfCodePageDecoder() = default;
RtfCodePageDecoder::~RtfCodePageDecoder() = default;

// Nothing for a code page this platform cannot decode (Windows-1252 always can: without a
// decoder for it, its bytes are taken as Latin-1).
std::unique_ptr<RtfCodePageDecoder::Codec> RtfCodePageDecoder::makeCodec(int codePage) {
    auto c = std::make_unique<Codec>();
    c->codePage = codePage;
    if (codePage < 0) {
        for (int b = 0; b < 256; ++b)
            c->table[b] = rtfSymbolFontChar(codePage, static_cast<unsigned char>(b));
        return c;
    }
    std::unique_ptr<QStringDecoder> decoder = openDecoder(codePage);
    if (!decoder && codePage != 1252) return nullptr;
    if (decoder && (leadBytesOf(codePage) != LeadBytes::None || codePage == 65001)) {
        c->lead = leadBytesOf(codePage);
        c->decoder = std::move(decoder);
        return c;
    }
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString s = decoder ? QString(decoder->decode(QByteArrayView(&byte, 1)))
                                  : QString(QChar(static_cast<char16_t>(b)));
        c->table[b] = s.size() == 1 ? s.at(0).unicode() : char16_t(0xFFFD);
    }
    return c;
}

RtfCodePageDecoder::Codec& RtfCodePageDecoder::codec(int codePage) {
    if (last_ && lastCodePage_ == codePage) return *last_;
    Codec* c = nullptr;
    if (const auto it = byCodePage_.find(codePage); it != byCodePage_.end()) {
        c = it->second;
    } else {
        if (std::unique_ptr<Codec> made = makeCodec(codePage)) {
            c = made.get();
            codecs_.push_back(std::move(made));
        } else {
            c = &codec(1252); // a code page unknown here
        }
        byCodePage_.emplace(codePage, c);
    }
    last_ = c;
    lastCodePage_ = codePage;
    return *c;
}

void RtfCodePageDecoder::decode(int codePage, std::string_view bytes, QString& out) {
    Codec& c = codec(codePage);
    if (c.decoder) {
        // ICU drops a lead byte cut short at the end, and some of its converters give
        // U+001A (SUB) for a byte pair they cannot map: both become U+FFFD here.
        const bool cutShort = endsWithLeadByte(codePage, bytes);
        if (cutShort) bytes.remove_suffix(1);
        c.decoder->resetState();
        QString text = c.decoder->decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
        if (c.lead != LeadBytes::None && bytes.find('\x1a') == std::string_view::npos)
            text.replace(QChar(0x1A), QChar(0xFFFD));
        out += text;
        if (cutShort) out += QChar(0xFFFD);
        return;
    }
    const qsizetype at = out.size();
    out.resize(at + static_cast<qsizetype>(bytes.size()));
    QChar* dst = out.data() + at;
    for (const char byte : bytes)
        *dst++ = QChar(c.table[static_cast<unsigned char>(byte)]);
}

bool RtfCodePageDecoder::endsWithLeadByte(int codePage, std::string_view bytes) {
    const LeadBytes kind = codec(codePage).lead;
    if (kind == LeadBytes::None) return false;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (isLeadByte(kind, static_cast<unsigned char>(bytes[i]))) {
            if (i + 1 == bytes.size()) return true;
            i += 2;
        } else {
            ++i;
        }
    }
    return false;
}
