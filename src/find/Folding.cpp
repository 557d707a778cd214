#include "find/Folding.h"

#include <QChar>
#include <QString>
#include <algorithm>

namespace {
constexpr char16_t Unknown = 0xFFFE;
constexpr char16_t Several = 0xFFFF;
// What a lone surrogate folds to: no character's folding makes it.
constexpr char16_t NoCharacter = 0xFFFF;
constexpr char16_t Blank = u' ';

QString withoutMarks(const QString& text, bool dropLayout) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const bool drop =
            QChar::isMark(c) || (dropLayout && QChar::category(c) == QChar::Other_Format);
        if (!drop) out.append(QStringView(text).sliced(i, units));
        i += units - 1;
    }
    return out;
}

// The curly quotes and apostrophes, and the primes that look like them.
char16_t plainQuote(char16_t c) {
    switch (c) {
    case u'\u2018':
    case u'\u2019':
    case u'\u201A':
    case u'\u201B':
    case u'\u2032':
        return u'\'';
    case u'\u201C':
    case u'\u201D':
    case u'\u201E':
    case u'\u201F':
    case u'\u2033':
        return u'"';
    default:
        return c;
    }
}

// The letters that Unicode does not take apart into a letter and a mark but a reader takes
// for one: a stroke, a bar, a dotless i, and the ligatures that are written out as two
// letters. Each keeps its case; a capital ligature is two capitals.
const char16_t* plainLetters(char32_t c) {
    switch (c) {
    case U'\u0141':
        return u"L"; // Ł
    case U'\u0142':
        return u"l"; // ł
    case U'\u00D8':
        return u"O"; // Ø
    case U'\u00F8':
        return u"o"; // ø
    case U'\u0110':
        return u"D"; // Đ
    case U'\u0111':
        return u"d"; // đ
    case U'\u0126':
        return u"H"; // Ħ
    case U'\u0127':
        return u"h"; // ħ
    case U'\u0131':
        return u"i"; // ı
    case U'\u00C6':
        return u"AE"; // Æ
    case U'\u00E6':
        return u"ae"; // æ
    case U'\u0152':
        return u"OE"; // Œ
    case U'\u0153':
        return u"oe"; // œ
    case U'\u1E9E':
        return u"SS"; // ẞ
    case U'\u00DF':
        return u"ss"; // ß
    default:
        return nullptr;
    }
}

QString withPlainLetters(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t* plain = plainLetters(ch.unicode());
        if (plain)
            out.append(QString::fromUtf16(plain));
        else
            out.append(ch);
    }
    return out;
}

// The folded form of one code point, worked out by Unicode's tables and the one above.
QString foldByTables(char32_t c, FindOptions options) {
    const QString one = QString::fromUcs4(&c, 1);
    if (options.matchAccents) {
        QString s = one.normalized(QString::NormalizationForm_D);
        if (!options.matchCase) s = s.toUpper().toLower().normalized(QString::NormalizationForm_D);
        return s;
    }
    QString s = withPlainLetters(withoutMarks(one.normalized(QString::NormalizationForm_KD), true));
    if (!options.matchCase)
        s = withoutMarks(s.toUpper().toLower().normalized(QString::NormalizationForm_KD), true);
    for (QChar& ch : s)
        ch = QChar(plainQuote(ch.unicode()));
    return s;
}
} // namespace

CharFolder::CharFolder(FindOptions options) : options_(options), single_(0x10000, Unknown) {}

bool CharFolder::isWhiteSpace(char32_t c) {
    if (c < 0x80) return c == u' ' || (c >= u'\t' && c <= u'\r');
    return QChar::isSpace(c);
}

bool CharFolder::isLineBreak(char32_t c) {
    return (c >= u'\n' && c <= u'\r') || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool CharFolder::writtenWithoutSpaces(char32_t c) {
    if (c < 0x0E00) return false;
    return (c >= 0x0E00 && c <= 0x0EFF)      // Thai, Lao
           || (c >= 0x1000 && c <= 0x109F)   // Myanmar
           || (c >= 0x1780 && c <= 0x17FF)   // Khmer
           || (c >= 0x2E80 && c <= 0x2FFF)   // CJK radicals, ideographic description
           || (c >= 0x3000 && c <= 0x30FF)   // CJK punctuation, hiragana, katakana
           || (c >= 0x3100 && c <= 0x312F)   // bopomofo
           || (c >= 0x3190 && c <= 0x31FF)   // kanbun, strokes, small katakana
           || (c >= 0x3300 && c <= 0x4DBF)   // CJK compatibility, extension A
           || (c >= 0x4E00 && c <= 0x9FFF)   // CJK unified ideographs
           || (c >= 0xF900 && c <= 0xFAFF)   // compatibility ideographs
           || (c >= 0xFE30 && c <= 0xFE4F)   // CJK compatibility forms
           || (c >= 0xFF00 && c <= 0xFFEF)   // full and half width forms
           || (c >= 0x20000 && c <= 0x3FFFF); // the ideographic planes
}

const std::u16string& CharFolder::foldedForm(char32_t c) {
    auto it = several_.find(c);
    if (it != several_.end()) return it->second;
    const QString s = foldByTables(c, options_);
    return several_
        .emplace(c, std::u16string(reinterpret_cast<const char16_t*>(s.constData()),
                                   static_cast<size_t>(s.size())))
        .first->second;
}

void CharFolder::foldCodePoint(char32_t c, std::u16string& out) {
    if (c < 0x80) { // the fast road of most books
        if (!options_.matchCase && c >= u'A' && c <= u'Z') c += u'a' - u'A';
        out.push_back(static_cast<char16_t>(c));
        return;
    }
    if (c < 0x10000 && c != Unknown && c != Several) {
        char16_t& known = single_[c];
        if (known == Unknown) {
            const std::u16string& form = foldedForm(c);
            known =
                form.size() == 1 && form[0] != Unknown && form[0] != Several ? form[0] : Several;
        }
        if (known != Several) {
            out.push_back(known);
            return;
        }
    }
    out.append(foldedForm(c));
}

std::u16string CharFolder::foldText(QStringView text) {
    std::u16string out;
    out.reserve(static_cast<size_t>(text.size()));
    // The run of white space being read, as in FoldedText.
    bool inRun = false;
    bool runHasBreak = false;
    size_t runBlank = std::u16string::npos;
    bool spacelessBefore = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            } else {
                out.push_back(NoCharacter);
                inRun = spacelessBefore = false;
                continue;
            }
        }
        if (isWhiteSpace(c)) {
            if (!inRun) {
                inRun = true;
                runHasBreak = false;
                runBlank = std::u16string::npos;
            }
            runHasBreak = runHasBreak || isLineBreak(c);
            if (out.empty() || out.back() != Blank) {
                out.push_back(Blank);
                runBlank = out.size() - 1;
            }
        } else {
            const bool spaceless = writtenWithoutSpaces(c);
            if (inRun && runHasBreak && spacelessBefore && spaceless &&
                runBlank + 1 == out.size())
                out.pop_back();
            inRun = false;
            spacelessBefore = spaceless;
            foldCodePoint(c, out);
        }
    }
    return out;
}

FoldedText::FoldedText() {
    clear();
}

void FoldedText::clear() {
    folded_.clear();
    anchors_.assign(1, Anchor{0, 0});
    size_ = 0;
    inRun_ = runHasBreak_ = spacelessBefore_ = false;
    runBlank_ = std::u16string::npos;
}

void FoldedText::append(QStringView text) {
    folded_.reserve(folded_.size() + static_cast<size_t>(text.size()));
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = size_ + i;
        char32_t c = text[i].unicode();
        if (c < 0x80 && c != u' ' && (c < u'\t' || c > u'\r')) { // the fast road
            const Anchor& last = anchors_.back();
            if (static_cast<size_t>(at - last.original) != folded_.size() - last.folded)
                anchors_.push_back(Anchor{folded_.size(), at});
            if (c >= u'A' && c <= u'Z') c += u'a' - u'A';
            folded_.push_back(static_cast<char16_t>(c));
            inRun_ = spacelessBefore_ = false;
            continue;
        }
        bool lone = false;
        const qsizetype first = i;
        if (QChar::isSurrogate(c)) {
            if (QChar::isHighSurrogate(c) && i + 1 < n && text[i + 1].isLowSurrogate()) {
                c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                ++i;
            } else {
                lone = true;
            }
        }
        const bool white = !lone && CharFolder::isWhiteSpace(c);
        const bool spaceless = !lone && !white && CharFolder::writtenWithoutSpaces(c);
        // A line break between two characters written without spaces: the run's blank goes,
        // and with it the anchors that led into the run after it.
        if (spaceless && inRun_ && runHasBreak_ && spacelessBefore_ &&
            runBlank_ + 1 == folded_.size()) {
            folded_.pop_back();
            while (anchors_.size() > 1 && anchors_.back().folded > folded_.size())
                anchors_.pop_back();
        }
        // A character off the one-for-one line of the last anchor starts a new one.
        const Anchor& last = anchors_.back();
        if (static_cast<size_t>(size_ + first - last.original) != folded_.size() - last.folded)
            anchors_.push_back(Anchor{folded_.size(), at});
        if (lone) {
            folded_.push_back(NoCharacter);
            inRun_ = spacelessBefore_ = false;
        } else if (white) {
            if (!inRun_) {
                inRun_ = true;
                runHasBreak_ = false;
                runBlank_ = std::u16string::npos;
            }
            runHasBreak_ = runHasBreak_ || CharFolder::isLineBreak(c);
            if (folded_.empty() || folded_.back() != Blank) {
                folded_.push_back(Blank);
                runBlank_ = folded_.size() - 1;
            }
        } else {
            inRun_ = false;
            spacelessBefore_ = spaceless;
            folder_.foldCodePoint(c, folded_);
        }
    }
    size_ += n;
}

qsizetype FoldedText::originalAt(size_t i) const {
    if (i >= folded_.size()) return size_;
    // The last anchor at or before i (of several at one place, the last).
    const auto next = std::upper_bound(anchors_.begin(), anchors_.end(), i,
                                       [](size_t f, const Anchor& a) { return f < a.folded; });
    const Anchor& a = *(next - 1);
    const qsizetype upTo = next == anchors_.end() ? size_ - 1 : next->original - 1;
    return std::min(a.original + static_cast<qsizetype>(i - a.folded), upTo);
}

size_t FoldedText::foldedAt(qsizetype at) const {
    if (at >= size_) return folded_.size();
    at = std::max<qsizetype>(at, 0);
    const auto next = std::upper_bound(anchors_.begin(), anchors_.end(), at,
                                       [](qsizetype o, const Anchor& a) { return o < a.original; });
    const Anchor& a = *(next - 1);
    const size_t upTo = next == anchors_.end() ? folded_.size() : next->folded;
    return std::min(a.folded + static_cast<size_t>(at - a.original), upTo);
}

void FoldedText::truncate(QStringView kept) {
    const qsizetype size = kept.size();
    if (size >= size_) return;
    if (size <= 0) {
        clear();
        return;
    }
    folded_.resize(foldedAt(size));
    while (anchors_.size() > 1 && anchors_.back().original >= size)
        anchors_.pop_back();
    size_ = size;
    // The run of white space the kept text ends in, and the character before it.
    qsizetype runStart = size;
    runHasBreak_ = false;
    while (runStart > 0 && !kept[runStart - 1].isSurrogate() &&
           CharFolder::isWhiteSpace(kept[runStart - 1].unicode())) {
        --runStart;
        runHasBreak_ = runHasBreak_ || CharFolder::isLineBreak(kept[runStart].unicode());
    }
    inRun_ = runStart < size;
    runBlank_ = std::u16string::npos;
    if (inRun_) {
        const size_t blank = foldedAt(runStart);
        if (blank < folded_.size() && folded_[blank] == Blank) runBlank_ = blank;
    }
    spacelessBefore_ = false;
    if (runStart > 0) {
        char32_t c = kept[runStart - 1].unicode();
        if (runStart > 1 && QChar::isLowSurrogate(c) && kept[runStart - 2].isHighSurrogate())
            c = QChar::surrogateToUcs4(kept[runStart - 2], kept[runStart - 1]);
        spacelessBefore_ = CharFolder::writtenWithoutSpaces(c);
    }
}
