#pragma once
// Code pages of RTF text: which code page a font charset stands for, and the decoding of
// the bytes that an RTF file writes as \'hh escapes (or raw 8-bit text) in one.
#include <QString>

#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

class QStringDecoder;

// Code pages of symbol fonts, which have no Windows code page of their own.
constexpr int RtfCodePageSymbol = -1;      // the Symbol font: Greek letters and math signs
constexpr int RtfCodePageWingdings = -2;   // Wingdings: a few bullets known, the rest private use
constexpr int RtfCodePageSymbolOther = -3; // any other symbol font: private use U+F000 + byte

// The code page that a font charset (\fcharsetN) selects; 0 when the charset leaves it to
// the document (\ansicpgN), as DEFAULT_CHARSET and unknown charsets do. Symbol fonts
// (charset 2) are told apart by their name.
int rtfCodePageOfCharset(int charset, std::string_view fontName);

// The code page of a font that names no charset: symbol fonts are known by name; 0 for
// every other font (the document's code page applies).
int rtfCodePageOfFontName(std::string_view fontName);

// The character that a symbol font shows for a byte, in Unicode.
char16_t rtfSymbolFontChar(int codePage, unsigned char byte);

// Decodes byte runs in any code page that real RTF files use. Single-byte code pages go
// through a 256-entry table; double-byte code pages and UTF-8 through QStringDecoder (ICU
// on this platform). Code pages that cannot be decoded here fall back to Windows-1252.
class RtfCodePageDecoder {
  public:
    RtfCodePageDecoder();
    ~RtfCodePageDecoder();
    RtfCodePageDecoder(const RtfCodePageDecoder&) = delete;
    RtfCodePageDecoder& operator=(const RtfCodePageDecoder&) = delete;

    // Appends the characters of bytes, read in codePage, to out. A character cut short at
    // the end of bytes becomes U+FFFD.
    void decode(int codePage, std::string_view bytes, QString& out);
    // True when bytes end with the first byte of a two-byte character of codePage, so the
    // byte that follows in the file (often plain text, such as "\'81@") completes it.
    bool endsWithLeadByte(int codePage, std::string_view bytes);

  private:
    struct Codec;
    Codec& codec(int codePage);
    std::unique_ptr<Codec> makeCodec(int codePage);

    std::vector<std::unique_ptr<Codec>> codecs_;
    std::unordered_map<int, Codec*> byCodePage_; // every code page asked for, to its codec
    Codec* last_ = nullptr;
    int lastCodePage_ = 0;
};
