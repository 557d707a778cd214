#include "formats/rtf/RtfReader.h"

#include "formats/BookLook.h"
#include "formats/rtf/RtfCodePages.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// One pass over the bytes, with an explicit stack of group states (no recursion, so any
// depth of nesting is fine). Groups that carry no body text are passed over by counting
// braces. Bytes written as \'hh (or raw 8-bit text) are gathered and decoded together in
// the code page of the current font, so two-byte code pages come out whole.

namespace {

// What the text of a group is.
enum class Dest : std::uint8_t {
    Text,      // shown
    FontTable, // the font table: names and charsets of the fonts
    Styles,    // the style sheet: the names of the paragraph styles
    Muted,     // not shown, but inner groups may be (\upr holds \ud, \object holds \result)
};

struct Group {
    int font = -1; // \fN; -1 is the document's default font (\deffN)
    int uc = 1;    // \ucN: characters to skip after \uN
    Dest dest = Dest::Text;
    bool hidden = false;      // \v
    bool note = false;        // inside a footnote or endnote
    bool rowEnd = false;      // inside \nesttableprops, which ends a nested row
    bool alternative = false; // inside shown \upr or \object: \ud or \result is shown
    bool listLabel = false;   // inside \listtext or \pntext, the label of a list item
    std::uint8_t character = 0; // the look of the characters: \b, \i (CharacterStyle bits)
    ParagraphStyle paragraph = ParagraphStyle::Body; // \qc, \qr, \li, a heading style

    bool operator==(const Group&) const = default;
};

// The states of the enclosing groups. Nested groups that change nothing this reader
// tracks (most do) share one entry, so deep nesting costs little memory.
struct SavedGroup {
    Group state;
    std::size_t repeat;
};

// Deeper nesting than this is taken for a damaged file: reading stops there.
constexpr std::size_t MaxDepth = std::size_t(1) << 24;

enum class Kw : std::uint8_t {
    Ignore,       // formatting and words this reader does not know
    Skip,         // a group that carries no body text
    Keep,         // a destination of body text (allowed after \*)
    ListLabel,    // \listtext, \pntext: the number or bullet of a list item
    FontTable,    // \fonttbl
    Font,         // \fN
    Charset,      // \fcharsetN
    FontCodePage, // \cpgN
    DefaultFont,  // \deffN
    Ansi,
    Mac,
    Pc,
    Pca,
    AnsiCodePage,    // \ansicpgN
    DefaultLanguage, // \deflangN
    Language,        // \langN
    Unicode,         // \uN
    UnicodeSkip,     // \ucN
    Bin,             // \binN
    Break,           // \par \sect \page \line \column
    Cell,
    Row,
    Char, // a word that stands for one character
    Upr,
    Ud,
    Object,
    Result,
    Footnote,
    FootnoteMark,   // \chftn
    NestTableProps, // the properties of a nested row, which end it with \nestrow
    Plain,
    Hidden,         // \v
    StyleSheet,     // \stylesheet
    Style,          // \sN: a paragraph style
    OtherStyle,     // \csN, \dsN, \tsN: styles of characters, sections, tables
    Bold,           // \b, \b0
    Italic,         // \i, \i0
    Centred,        // \qc
    RightAligned,   // \qr
    LeftAligned,    // \ql, \qj
    LeftIndent,     // \liN
    ParagraphReset, // \pard
};

struct Keyword {
    Kw kind;
    char16_t ch = 0;
};

// The language of a Windows language id (\deflang1031) as a tag: the language by the id's low
// ten bits, with the country for the ids whose patterns differ; empty for none known (1024,
// "no language", among them).
QString languageOfId(int id) {
    switch (id) {
    case 2055:
        return QStringLiteral("de-CH");
    case 3079:
        return QStringLiteral("de-AT");
    case 2057:
        return QStringLiteral("en-GB");
    case 1033:
        return QStringLiteral("en-US");
    default:
        break;
    }
    if (id <= 0 || id > 0xFFFF) return {};
    static const std::unordered_map<int, const char*> languages{
        {0x01, "ar"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"}, {0x08, "el"},
        {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0D, "he"}, {0x0E, "hu"},
        {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "no"}, {0x15, "pl"},
        {0x16, "pt"}, {0x19, "ru"}, {0x1D, "sv"}, {0x1F, "tr"}, {0x22, "uk"}};
    const auto it = languages.find(id & 0x3FF);
    return it != languages.end() ? QString::fromLatin1(it->second) : QString();
}

const std::unordered_map<std::string_view, Keyword>& keywords() {
    static const std::unordered_map<std::string_view, Keyword> table = [] {
        std::unordered_map<std::string_view, Keyword> t;
        // Groups without body text.
        constexpr std::string_view skipped =
            "colortbl info pict objdata objclass objname header headerl headerr "
            "headerf footer footerl footerr footerf shppict nonshppict themedata datastore "
            "latentstyles xmlnstbl rsidtbl generator listtable listoverridetable annotation "
            "atrfstart atrfend fldinst filetbl revtbl pn pntxta pntxtb ftnsep ftnsepc ftncn "
            "aftnsep aftnsepc aftncn xe tc bkmkstart bkmkend template userprops private "
            "docvar do pgdsctbl listpicture colorschememapping fchars lchars mmathPr "
            "wgrffmtfilter protusertbl password passwordhash blipuid picprop datafield "
            "formfield htmltag mhtmltag sp sn sv comment author operator title subject "
            "keywords doccomm company category manager hlinkbase fldtype falt panose "
            "leveltext levelnumbers nonesttables";
        for (std::size_t at = 0; at < skipped.size();) {
            const std::size_t space = std::min(skipped.find(' ', at), skipped.size());
            t.emplace(skipped.substr(at, space - at), Keyword{Kw::Skip});
            at = space + 1;
        }
        for (const char* w : {"fldrslt", "field"})
            t.emplace(w, Keyword{Kw::Keep});
        for (const char* w : {"listtext", "pntext"})
            t.emplace(w, Keyword{Kw::ListLabel});
        t.emplace("fonttbl", Keyword{Kw::FontTable});
        t.emplace("f", Keyword{Kw::Font});
        t.emplace("fcharset", Keyword{Kw::Charset});
        t.emplace("cpg", Keyword{Kw::FontCodePage});
        t.emplace("deff", Keyword{Kw::DefaultFont});
        t.emplace("ansi", Keyword{Kw::Ansi});
        t.emplace("mac", Keyword{Kw::Mac});
        t.emplace("pc", Keyword{Kw::Pc});
        t.emplace("pca", Keyword{Kw::Pca});
        t.emplace("ansicpg", Keyword{Kw::AnsiCodePage});
        t.emplace("deflang", Keyword{Kw::DefaultLanguage});
        t.emplace("lang", Keyword{Kw::Language});
        t.emplace("u", Keyword{Kw::Unicode});
        t.emplace("uc", Keyword{Kw::UnicodeSkip});
        t.emplace("bin", Keyword{Kw::Bin});
        for (const char* w : {"par", "sect", "page", "line", "column"})
            t.emplace(w, Keyword{Kw::Break});
        t.emplace("cell", Keyword{Kw::Cell});
        t.emplace("nestcell", Keyword{Kw::Cell});
        t.emplace("row", Keyword{Kw::Row});
        t.emplace("nestrow", Keyword{Kw::Row});
        const std::pair<const char*, char16_t> chars[] = {
            {"tab", u'\t'},      {"emdash", 0x2014},    {"endash", 0x2013},    {"lquote", 0x2018},
            {"rquote", 0x2019},  {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"bullet", 0x2022},
            {"emspace", 0x2003}, {"enspace", 0x2002},   {"qmspace", 0x2005},   {"zwj", 0x200D},
            {"zwnj", 0x200C},    {"ltrmark", 0x200E},   {"rtlmark", 0x200F},   {"zwbo", 0x200B},
            {"zwnbo", 0x2060},
        };
        for (const auto& [w, ch] : chars)
            t.emplace(w, Keyword{Kw::Char, ch});
        t.emplace("upr", Keyword{Kw::Upr});
        t.emplace("ud", Keyword{Kw::Ud});
        t.emplace("object", Keyword{Kw::Object});
        t.emplace("result", Keyword{Kw::Result});
        t.emplace("footnote", Keyword{Kw::Footnote});
        t.emplace("chftn", Keyword{Kw::FootnoteMark});
        t.emplace("nesttableprops", Keyword{Kw::NestTableProps});
        t.emplace("plain", Keyword{Kw::Plain});
        t.emplace("v", Keyword{Kw::Hidden});
        t.emplace("stylesheet", Keyword{Kw::StyleSheet});
        t.emplace("s", Keyword{Kw::Style});
        for (const char* w : {"cs", "ds", "ts"})
            t.emplace(w, Keyword{Kw::OtherStyle});
        t.emplace("b", Keyword{Kw::Bold});
        t.emplace("i", Keyword{Kw::Italic});
        t.emplace("qc", Keyword{Kw::Centred});
        t.emplace("qr", Keyword{Kw::RightAligned});
        t.emplace("ql", Keyword{Kw::LeftAligned});
        t.emplace("qj", Keyword{Kw::LeftAligned});
        t.emplace("li", Keyword{Kw::LeftIndent});
        t.emplace("pard", Keyword{Kw::ParagraphReset});
        return t;
    }();
    return table;
}

// Words that may follow \* and still be read: destinations this reader knows.
bool isDestination(Kw kind) {
    switch (kind) {
    case Kw::Skip:
    case Kw::Keep:
    case Kw::ListLabel:
    case Kw::FontTable:
    case Kw::StyleSheet:
    case Kw::Upr:
    case Kw::Ud:
    case Kw::Object:
    case Kw::Result:
    case Kw::Footnote:
    case Kw::NestTableProps:
        return true;
    default:
        return false;
    }
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
int hexValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Bytes that end a run of plain text: control characters, '\\', '{', '}' and 8-bit bytes.
struct TextStops {
    bool stop[256];
    constexpr TextStops() : stop() {
        for (int c = 0; c < 256; ++c)
            stop[c] = c < 0x20 || c >= 0x80 || c == '\\' || c == '{' || c == '}';
    }
};
constexpr TextStops textStops;

// Bytes that matter while passing over a group: braces and backslashes.
struct SkipStops {
    bool stop[256];
    constexpr SkipStops() : stop() {
        for (int c = 0; c < 256; ++c)
            stop[c] = c == '\\' || c == '{' || c == '}';
    }
};
constexpr SkipStops skipStops;

struct FontInfo {
    int charset = -1;
    int codePage = 0;      // \cpgN, which wins over the charset
    std::string name;      // the start of the name, for telling symbol fonts apart
    bool nameDone = false; // the name ended with ';'
};

class Parser {
  public:
    Parser(const unsigned char* begin, const unsigned char* end) : p_(begin), end_(end) {
        body_.reserve(std::min<qsizetype>(end - begin, qsizetype(1) << 24));
    }

    RtfText run();

  private:
    // Reading.
    void controlWord();
    void controlSymbol(unsigned char c);
    void keyword(std::string_view name, bool hasParam, int param);
    void textRun();
    void skipGroup();
    void skipBinary(bool hasParam, int param);
    void openGroup();
    void closeGroup();

    // Writing.
    QString& out() { return st_.note ? notes_ : body_; }
    bool shown() const { return st_.dest == Dest::Text && !st_.hidden; }
    bool skipsCharacter() {
        if (ucSkip_ == 0) return false;
        --ucSkip_;
        return true;
    }
    void byte(unsigned char b);
    void literalByte(unsigned char b);
    void character(char16_t ch);
    void unicode(long long value);
    void lineBreak();
    void cell();
    void row();
    void footnoteMark();
    void flushBytes();
    void settleSurrogate() {
        if (highSurrogate_ != 0) {
            out().append(QChar(0xFFFD));
            highSurrogate_ = 0;
        }
    }
    int codePage();
    // The look: the character runs follow the style of the group being read, the paragraph
    // runs take the style a paragraph has where it ends.
    struct Output {
        BookLook look;
        std::uint8_t style = 0; // the character style of the run being written
        qsizetype from = 0;     // where it began
    };
    void syncLook();
    void syncLook(Output& o, const QString& text, std::uint8_t style);
    void paragraphEnds();
    static bool isHeading(ParagraphStyle style);
    ParagraphStyle headingStyle(int style) const;

    const unsigned char* p_;
    const unsigned char* end_;
    bool done_ = false;
    bool starNext_ = false; // the next control word follows \*
    std::vector<SavedGroup> stack_;
    std::size_t depth_ = 0; // open groups, the document's own included
    Group st_;
    int ucSkip_ = 0;
    char16_t highSurrogate_ = 0;

    std::string bytes_; // \'hh and 8-bit bytes not yet decoded
    RtfCodePageDecoder decoder_;

    int ansiCodePage_ = 1252;
    int defaultLanguage_ = 0; // \deflang's Windows language id; 0 when none
    int firstLanguage_ = 0;   // that of the first \lang of the shown text
    int defaultFont_ = -1;
    int fontDef_ = -1; // the font table entry being read
    std::unordered_map<int, FontInfo> fonts_;
    int lastFont_ = INT_MIN; // one-entry cache of codePage()
    int lastFontCodePage_ = 0;
    bool fontsChanged_ = true;

    QString body_;
    QString notes_;
    Output bodyLook_;
    Output notesLook_;
    int styleDef_ = -1; // the paragraph style the style sheet is naming, or -1
    std::unordered_map<int, std::string> styleNames_;
    qsizetype cellTabAt_ = -1; // where the tab of the last \cell ended
    const QString* cellOut_ = nullptr;
    int noteCount_ = 0;
};

RtfText Parser::run() {
    while (p_ < end_ && !done_) {
        const unsigned char c = *p_;
        if (c == '\\') {
            ++p_;
            controlWord();
        } else if (c == '{') {
            ++p_;
            openGroup();
        } else if (c == '}') {
            ++p_;
            closeGroup();
        } else if (c >= 0x20 && c < 0x80) {
            textRun();
        } else if (c >= 0x80) {
            ++p_;
            byte(c);
        } else {
            ++p_;
            if (c == '\t') character(u'\t'); // a raw CR or LF (or other control byte) is no text
        }
    }
    flushBytes();
    settleSurrogate();
    paragraphEnds();
    syncLook(bodyLook_, body_, 0);
    syncLook(notesLook_, notes_, 0);
    if (!notes_.isEmpty() && !notes_.endsWith(u"\r\n")) notes_.append(u"\r\n");
    return RtfText{std::move(body_), std::move(notes_), std::move(bodyLook_.look),
                   std::move(notesLook_.look),
                   languageOfId(defaultLanguage_ != 0 ? defaultLanguage_ : firstLanguage_)};
}

void Parser::syncLook(Output& o, const QString& text, std::uint8_t style) {
    if (style == o.style) return;
    const qsizetype to = text.size();
    if (o.style != 0 && to > o.from) {
        std::vector<CharacterRun>& runs = o.look.characters;
        if (!runs.empty() && runs.back().style == o.style &&
            runs.back().start + runs.back().length == o.from)
            runs.back().length = to - runs.back().start;
        else
            runs.push_back({o.from, to - o.from, o.style});
    }
    o.style = style;
    o.from = to;
}

void Parser::syncLook() {
    const bool shownText = st_.dest == Dest::Text && !st_.hidden;
    const std::uint8_t style = shownText ? st_.character : 0;
    syncLook(bodyLook_, body_, st_.note ? 0 : style);
    syncLook(notesLook_, notes_, st_.note ? style : 0);
}

void Parser::paragraphEnds() {
    if (st_.paragraph == ParagraphStyle::Body || !shown()) return;
    const QString& o = out();
    std::vector<ParagraphRun>& runs = (st_.note ? notesLook_ : bodyLook_).look.paragraphs;
    const qsizetype lastBreak = o.lastIndexOf(u"\r\n");
    const qsizetype start = lastBreak < 0 ? 0 : lastBreak + 2;
    if (start == o.size()) return;                     // an empty paragraph takes no look
    if (!runs.empty() && runs.back().start == start) { // the same paragraph, ended again
        runs.back().length = o.size() - start;
        return;
    }
    if (!runs.empty() && runs.back().style == st_.paragraph &&
        runs.back().start + runs.back().length == lastBreak)
        runs.back().length = o.size() - runs.back().start;
    else
        runs.push_back({start, o.size() - start, st_.paragraph});
}

void Parser::openGroup() {
    flushBytes();
    ucSkip_ = 0;
    starNext_ = false;
    if (depth_ >= MaxDepth) {
        done_ = true;
        return;
    }
    ++depth_;
    if (!stack_.empty() && stack_.back().state == st_)
        ++stack_.back().repeat;
    else
        stack_.push_back(SavedGroup{st_, 1});
}

void Parser::closeGroup() {
    flushBytes();
    ucSkip_ = 0;
    starNext_ = false;
    if (depth_ <= 1) { // the document's group ends: what follows is not read
        done_ = true;
        return;
    }
    --depth_;
    if (st_.dest == Dest::Styles && stack_.back().state.dest != Dest::Styles) styleDef_ = -1;
    if (st_.note && !stack_.back().state.note) paragraphEnds(); // a note ends its paragraph
    st_ = stack_.back().state;
    if (--stack_.back().repeat == 0) stack_.pop_back();
    syncLook();
}

void Parser::textRun() {
    const unsigned char* s = p_;
    const unsigned char* q = p_;
    while (q < end_ && !textStops.stop[*q])
        ++q;
    p_ = q;
    starNext_ = false;
    if (ucSkip_ > 0) {
        const int n = static_cast<int>(std::min<std::ptrdiff_t>(ucSkip_, q - s));
        s += n;
        ucSkip_ -= n;
        if (s == q) return;
    }
    if (st_.dest == Dest::Styles) {
        // A style's name ends at ";".
        if (styleDef_ < 0) return;
        std::string& name = styleNames_[styleDef_];
        for (; s < q; ++s) {
            if (*s == ';') {
                styleDef_ = -1;
                break;
            }
            if (name.size() < 32) name.push_back(static_cast<char>(*s));
        }
        return;
    }
    if (st_.dest == Dest::FontTable) {
        if (fontDef_ < 0) return;
        FontInfo& f = fonts_[fontDef_];
        for (; s < q && !f.nameDone; ++s) {
            if (*s == ';')
                f.nameDone = true;
            else if (f.name.size() < 32)
                f.name.push_back(static_cast<char>(*s));
        }
        fontsChanged_ = true;
        return;
    }
    if (!shown()) return;
    if (!bytes_.empty()) {
        // A two-byte character whose second byte is plain text ("\'81@"); second bytes
        // are never below 0x40.
        if (*s >= 0x40 && decoder_.endsWithLeadByte(codePage(), bytes_))
            bytes_.push_back(static_cast<char>(*s++));
        flushBytes();
        if (s == q) return;
    }
    settleSurrogate();
    out().append(QLatin1StringView(reinterpret_cast<const char*>(s), q - s));
}

void Parser::byte(unsigned char b) {
    if (skipsCharacter() || !shown()) return;
    bytes_.push_back(static_cast<char>(b));
}

void Parser::literalByte(unsigned char b) {
    if (skipsCharacter() || !shown()) return;
    if (!bytes_.empty() && decoder_.endsWithLeadByte(codePage(), bytes_)) {
        bytes_.push_back(static_cast<char>(b));
        flushBytes();
        return;
    }
    flushBytes();
    settleSurrogate();
    out().append(QChar(static_cast<char16_t>(b)));
}

void Parser::character(char16_t ch) {
    flushBytes();
    if (skipsCharacter() || !shown()) return;
    settleSurrogate();
    out().append(QChar(ch));
}

void Parser::unicode(long long value) {
    flushBytes();
    // The value is a signed 16-bit number (writers also use 32768 to 65535 for the upper
    // half). Anything else is malformed: the fallback characters that follow are shown.
    if (value < -32768 || value > 65535) {
        ucSkip_ = 0;
        return;
    }
    const int skip = st_.uc;
    if (shown()) {
        if (value < 0) value += 65536;
        if (QChar::isHighSurrogate(static_cast<char32_t>(value))) {
            settleSurrogate();
            highSurrogate_ = static_cast<char16_t>(value);
        } else if (QChar::isLowSurrogate(static_cast<char32_t>(value))) {
            if (highSurrogate_ != 0) {
                const QChar pair[2] = {QChar(highSurrogate_), QChar(static_cast<char16_t>(value))};
                out().append(pair, 2);
                highSurrogate_ = 0;
            } else {
                out().append(QChar(0xFFFD));
            }
        } else if (value == 0x2028 || value == 0x2029) {
            settleSurrogate();
            out().append(u"\r\n"); // line and paragraph separators break like \line
        } else {
            char16_t ch = static_cast<char16_t>(value);
            // Symbol fonts written as Unicode use the private-use area U+F020..U+F0FF.
            if (ch >= 0xF020 && ch <= 0xF0FF) {
                const int cp = codePage();
                if (cp < 0) ch = rtfSymbolFontChar(cp, static_cast<unsigned char>(ch - 0xF000));
            }
            // A list label in a private-use character of a symbol font the reader does not
            // know (U+F0B7, U+F095 from word processors) is a bullet.
            if (st_.listLabel && ch >= 0xE000 && ch <= 0xF8FF) ch = u'\u2022';
            settleSurrogate();
            out().append(QChar(ch));
        }
    }
    ucSkip_ = skip;
}

void Parser::lineBreak() {
    flushBytes();
    ucSkip_ = 0;
    if (!shown()) return;
    settleSurrogate();
    paragraphEnds();
    out().append(u"\r\n");
}

void Parser::cell() {
    flushBytes();
    ucSkip_ = 0;
    if (!shown()) return;
    settleSurrogate();
    QString& o = out();
    o.append(QChar(u'\t'));
    cellTabAt_ = o.size();
    cellOut_ = &o;
}

void Parser::row() {
    flushBytes();
    ucSkip_ = 0;
    if (!shown() && !st_.rowEnd) return;
    settleSurrogate();
    QString& o = out();
    // The row's last cell ends the line: its tab gives way to the line break.
    if (cellOut_ == &o && cellTabAt_ == o.size()) o.chop(1);
    if (shown()) paragraphEnds();
    o.append(u"\r\n");
    cellOut_ = nullptr;
}

void Parser::footnoteMark() {
    flushBytes();
    if (skipsCharacter() || !shown()) return;
    if (!st_.note) ++noteCount_;
    settleSurrogate();
    out().append(QString::number(std::max(noteCount_, 1)));
}

int Parser::codePage() {
    const int font = st_.font >= 0 ? st_.font : defaultFont_;
    if (font == lastFont_ && !fontsChanged_) return lastFontCodePage_;
    int cp = 0;
    if (const auto it = fonts_.find(font); it != fonts_.end()) {
        const FontInfo& f = it->second;
        if (f.codePage > 0)
            cp = f.codePage;
        else if (f.charset >= 0)
            cp = rtfCodePageOfCharset(f.charset, f.name);
        else
            cp = rtfCodePageOfFontName(f.name); // a symbol font named without its charset
    }
    if (cp == 0) cp = ansiCodePage_;
    lastFont_ = font;
    lastFontCodePage_ = cp;
    fontsChanged_ = false;
    return cp;
}

void Parser::flushBytes() {
    if (bytes_.empty()) return;
    settleSurrogate();
    decoder_.decode(codePage(), bytes_, out());
    bytes_.clear();
}

void Parser::skipBinary(bool hasParam, int param) {
    const std::ptrdiff_t n = hasParam && param > 0 ? param : 0;
    p_ += std::min(n, end_ - p_);
}

// Passes over the rest of the current group, and closes it.
void Parser::skipGroup() {
    flushBytes();
    std::size_t depth = 1;
    while (p_ < end_) {
        while (p_ < end_ && !skipStops.stop[*p_])
            ++p_;
        if (p_ >= end_) break;
        const unsigned char c = *p_++;
        if (c == '{') {
            ++depth;
        } else if (c == '}') {
            if (--depth == 0) {
                closeGroup();
                return;
            }
        } else if (p_ < end_) { // a backslash: only \bin and escaped braces matter here
            if (!isLetter(*p_)) {
                ++p_;
                continue;
            }
            const unsigned char* s = p_;
            while (p_ < end_ && isLetter(*p_))
                ++p_;
            if (p_ - s != 3 || std::memcmp(s, "bin", 3) != 0) continue;
            bool hasParam = false;
            long long v = 0;
            bool negative = p_ < end_ && *p_ == '-';
            if (negative) ++p_;
            while (p_ < end_ && isDigit(*p_)) {
                hasParam = true;
                if (v < INT_MAX) v = v * 10 + (*p_ - '0');
                ++p_;
            }
            if (p_ < end_ && *p_ == ' ') ++p_;
            skipBinary(hasParam && !negative, static_cast<int>(std::min<long long>(v, INT_MAX)));
        }
    }
}

void Parser::controlWord() {
    if (p_ >= end_) return;
    const unsigned char c = *p_;
    if (!isLetter(c)) {
        ++p_;
        controlSymbol(c);
        return;
    }
    const unsigned char* s = p_;
    while (p_ < end_ && isLetter(*p_))
        ++p_;
    const std::string_view name(reinterpret_cast<const char*>(s), p_ - s);
    bool hasParam = false;
    long long value = 0;
    if (p_ < end_ && (isDigit(*p_) || (*p_ == '-' && p_ + 1 < end_ && isDigit(p_[1])))) {
        const bool negative = *p_ == '-';
        if (negative) ++p_;
        while (p_ < end_ && isDigit(*p_)) {
            if (value <= INT_MAX) value = value * 10 + (*p_ - '0');
            ++p_;
        }
        value = std::min<long long>(value, INT_MAX);
        if (negative) value = -value;
        hasParam = true;
    }
    if (p_ < end_ && *p_ == ' ') ++p_; // the space that ends a control word is part of it
    keyword(name, hasParam, static_cast<int>(value));
}

void Parser::controlSymbol(unsigned char c) {
    starNext_ = false;
    switch (c) {
    case '\'': {
        int value = 0;
        int digits = 0;
        while (digits < 2 && p_ < end_ && hexValue(*p_) >= 0) {
            value = value * 16 + hexValue(*p_++);
            ++digits;
        }
        if (digits == 2) byte(static_cast<unsigned char>(value)); // else a damaged escape
        return;
    }
    case '\\':
    case '{':
    case '}':
        literalByte(c);
        return;
    case '~':
        character(0x00A0);
        return;
    case '-':
        character(0x00AD);
        return;
    case '_':
        character(0x2011);
        return;
    case '*':
        starNext_ = p_ + 1 < end_ && p_[0] == '\\' && isLetter(p_[1]);
        return;
    case '\r':
    case '\n':
        lineBreak();
        return;
    case '\t':
        character(u'\t');
        return;
    default:
        flushBytes(); // \: \| and unknown symbols stand for nothing here
        return;
    }
}

bool Parser::isHeading(ParagraphStyle style) {
    return style == ParagraphStyle::Heading1 || style == ParagraphStyle::Heading2 ||
           style == ParagraphStyle::Heading3;
}

// The paragraph style \sN stands for: a heading when the style sheet names it "heading N"
// (in any case), else none.
ParagraphStyle Parser::headingStyle(int style) const {
    const auto it = styleNames_.find(style);
    if (it == styleNames_.end()) return ParagraphStyle::Body;
    std::string name;
    for (const char c : it->second)
        if (c != ' ') name.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (name.size() != 8 || name.compare(0, 7, "heading") != 0) return ParagraphStyle::Body;
    const char level = name[7];
    if (level == '1') return ParagraphStyle::Heading1;
    if (level == '2') return ParagraphStyle::Heading2;
    if (level >= '3' && level <= '9') return ParagraphStyle::Heading3;
    return ParagraphStyle::Body;
}

void Parser::keyword(std::string_view name, bool hasParam, int param) {
    const bool afterStar = starNext_;
    starNext_ = false;
    const auto& table = keywords();
    const auto it = table.find(name);
    Keyword kw = it != table.end() ? it->second : Keyword{Kw::Ignore};
    if (kw.kind == Kw::Ignore && name.size() > 3 && name.substr(0, 3) == "atn")
        kw = Keyword{Kw::Skip}; // annotation parts: \atnid, \atnauthor, \atndate, \atnref...
    if (afterStar && !isDestination(kw.kind))
        kw = Keyword{Kw::Skip}; // an optional destination this reader does not know

    flushBytes();
    switch (kw.kind) {
    case Kw::Skip:
        if (depth_ > 1) skipGroup(); // never the document's own group
        return;
    case Kw::Ignore:
    case Kw::Keep:
        return;
    case Kw::ListLabel:
        st_.listLabel = true;
        return;
    case Kw::FontTable:
        if (depth_ > 1) {
            st_.dest = Dest::FontTable;
            fontDef_ = -1;
        }
        return;
    case Kw::Font:
        if (st_.dest == Dest::FontTable) {
            fontDef_ = param;
            fonts_[param] = FontInfo{};
            fontsChanged_ = true;
        } else {
            st_.font = param;
        }
        return;
    case Kw::Charset:
        if (st_.dest == Dest::FontTable && fontDef_ >= 0) {
            fonts_[fontDef_].charset = param;
            fontsChanged_ = true;
        }
        return;
    case Kw::FontCodePage:
        if (st_.dest == Dest::FontTable && fontDef_ >= 0) {
            fonts_[fontDef_].codePage = param;
            fontsChanged_ = true;
        }
        return;
    case Kw::DefaultFont:
        defaultFont_ = param;
        fontsChanged_ = true;
        return;
    case Kw::Ansi:
        ansiCodePage_ = 1252;
        fontsChanged_ = true;
        return;
    case Kw::Mac:
        ansiCodePage_ = 10000;
        fontsChanged_ = true;
        return;
    case Kw::Pc:
        ansiCodePage_ = 437;
        fontsChanged_ = true;
        return;
    case Kw::Pca:
        ansiCodePage_ = 850;
        fontsChanged_ = true;
        return;
    case Kw::AnsiCodePage:
        if (param > 0) ansiCodePage_ = param;
        fontsChanged_ = true;
        return;
    case Kw::DefaultLanguage:
        if (hasParam && defaultLanguage_ == 0) defaultLanguage_ = param;
        return;
    case Kw::Language:
        if (hasParam && firstLanguage_ == 0 && st_.dest == Dest::Text) firstLanguage_ = param;
        return;
    case Kw::Unicode:
        if (hasParam) unicode(param);
        return;
    case Kw::UnicodeSkip:
        st_.uc = hasParam ? std::clamp(param, 0, 1 << 20) : 1;
        return;
    case Kw::Bin:
        skipBinary(hasParam, param);
        return;
    case Kw::Break:
        lineBreak();
        return;
    case Kw::Cell:
        cell();
        return;
    case Kw::Row:
        row();
        return;
    case Kw::Char:
        character(kw.ch);
        return;
    case Kw::Upr:
    case Kw::Object:
        // Two forms of the same content: only the \ud or \result part is shown, and only
        // where the group itself would be (never in the font table, say).
        if (st_.dest == Dest::Text && depth_ > 1) {
            st_.dest = Dest::Muted;
            st_.alternative = true;
        }
        return;
    case Kw::Ud:
    case Kw::Result:
        if (st_.alternative) st_.dest = Dest::Text;
        return;
    case Kw::Footnote:
        if (depth_ > 1 && !st_.note) {
            st_.note = true;
            if (!notes_.isEmpty() && !notes_.endsWith(u"\r\n")) notes_.append(u"\r\n");
        }
        return;
    case Kw::FootnoteMark:
        footnoteMark();
        return;
    case Kw::NestTableProps:
        if (depth_ > 1) {
            st_.rowEnd = shown();
            st_.dest = Dest::Muted;
        }
        return;
    case Kw::Plain:
        st_.font = -1;
        st_.hidden = false;
        st_.character = 0;
        syncLook();
        return;
    case Kw::Hidden:
        st_.hidden = !hasParam || param != 0;
        syncLook();
        return;
    case Kw::StyleSheet:
        if (depth_ > 1) {
            st_.dest = Dest::Styles;
            styleDef_ = -1;
            syncLook();
        }
        return;
    case Kw::Style:
        if (st_.dest == Dest::Styles) {
            styleDef_ = hasParam ? param : 0;
            styleNames_[styleDef_].clear();
        } else {
            st_.paragraph = headingStyle(hasParam ? param : 0);
        }
        return;
    case Kw::OtherStyle:
        if (st_.dest == Dest::Styles) styleDef_ = -1;
        return;
    case Kw::Bold:
    case Kw::Italic: {
        const std::uint8_t bit =
            kw.kind == Kw::Bold ? CharacterStyle::Bold : CharacterStyle::Italic;
        if (!hasParam || param != 0)
            st_.character |= bit;
        else
            st_.character &= static_cast<std::uint8_t>(~bit);
        syncLook();
        return;
    }
    case Kw::Centred:
        if (!isHeading(st_.paragraph)) st_.paragraph = ParagraphStyle::Centred;
        return;
    case Kw::RightAligned:
        if (!isHeading(st_.paragraph)) st_.paragraph = ParagraphStyle::RightAligned;
        return;
    case Kw::LeftAligned:
        if (st_.paragraph == ParagraphStyle::Centred ||
            st_.paragraph == ParagraphStyle::RightAligned)
            st_.paragraph = ParagraphStyle::Body;
        return;
    case Kw::LeftIndent:
        // Half an inch or more sets a block in; a paragraph that is aligned keeps that.
        if (hasParam && param >= 360 && st_.paragraph == ParagraphStyle::Body)
            st_.paragraph = ParagraphStyle::Indented;
        else if ((!hasParam || param < 360) && st_.paragraph == ParagraphStyle::Indented)
            st_.paragraph = ParagraphStyle::Body;
        return;
    case Kw::ParagraphReset:
        st_.paragraph = ParagraphStyle::Body;
        return;
    }
}

} // namespace

std::optional<RtfText> readRtf(QByteArrayView bytes) {
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = begin + bytes.size();
    const auto* p = begin;
    while (p < end &&
           (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v'))
        ++p;
    constexpr std::string_view magic = "{\\rtf";
    if (end - p < static_cast<std::ptrdiff_t>(magic.size()) ||
        std::memcmp(p, magic.data(), magic.size()) != 0)
        return std::nullopt;
    return Parser(p, end).run();
}

std::optional<QString> rtfToPlainText(QByteArrayView bytes, BookLook* look, QString* language) {
    std::optional<RtfText> text = readRtf(bytes);
    if (!text) return std::nullopt;
    if (look) *look = std::move(text->bodyLook);
    if (language) *language = std::move(text->language);
    if (text->notes.isEmpty()) return std::move(text->body);
    QString all = std::move(text->body);
    if (!all.isEmpty() && !all.endsWith(u"\r\n")) all.append(u"\r\n");
    if (look) {
        shiftLook(text->notesLook, all.size());
        look->characters.insert(look->characters.end(), text->notesLook.characters.begin(),
                                text->notesLook.characters.end());
        look->paragraphs.insert(look->paragraphs.end(), text->notesLook.paragraphs.begin(),
                                text->notesLook.paragraphs.end());
    }
    all.append(text->notes);
    return all;
}
