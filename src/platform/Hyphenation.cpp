/*
 * Finds where words may be broken at a line end, using libhyphen pattern files, and guesses a
 * book's language when none is given. hyphenatorForBook settles on a language tag,
 * Hyphenator::forLanguage turns the tag into candidate files and loads the first usable one, and
 * breaksIn cuts a range of text into words for wordBreaks, which asks libhyphen. Loaded patterns
 * are shared through a table guarded by a mutex, and a null Hyphenator means that no patterns were
 * found. Positions handed back count QChars of the caller's text, not bytes of the patterns'
 * encoding.
 */
#include "platform/Hyphenation.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <hyphen.h>
#include <map>
#include <mutex>

namespace {
const QString PatternFolder = QStringLiteral("/usr/share/hyphen/");

enum Encoding { Utf8, Latin1, Koi8r };

// KOI8-R spells the small Cyrillic letters from 0xC0 up in this order, and ё as 0xA3.
constexpr std::u16string_view Koi8Small = u"юабцдефгхийклмнопярстужвьызшэщчъ";

// Marks count as part of a word, so a letter followed by a combining accent does not end it.
bool isWordChar(QChar c) {
    return c.isLetter() || c.isMark();
}

// The word in the patterns' own spelling, with for each place the patterns mark a break
// after the number of the word's characters before that break. libhyphen marks the breaks of
// a word in UTF-8 after each character (not each byte), of a word in one byte a character
// after each byte.
bool encode(QStringView word, int encoding, QByteArray& bytes, std::vector<int>& charsUpTo) {
    // Both outputs are filled as the word is read, so after a false return they hold only its
    // beginning and must not be used.
    bytes.clear();
    charsUpTo.clear();
    for (int i = 0; i < word.size(); ++i) {
        const QChar c = word[i];
        QByteArray piece;
        if (encoding == Utf8) {
            // A character written as two surrogates would get one mark from libhyphen but two
            // entries in charsUpTo, shifting every later break, so such a word is refused.
            if (c.isSurrogate()) return false;
            piece = QString(c).toUtf8();
        } else if (encoding == Latin1) {
            if (c.unicode() > 0xFF) return false;
            piece.append(static_cast<char>(c.unicode()));
        } else {
            // The index in the table is the distance from 0xC0: "б" stands at 2 and becomes 0xC2.
            const auto at = Koi8Small.find(c.unicode());
            if (c.unicode() == u'ё')
                piece.append(static_cast<char>(0xA3));
            else if (at != std::u16string_view::npos)
                piece.append(static_cast<char>(0xC0 + at));
            else
                return false;
        }
        bytes.append(piece);
        charsUpTo.push_back(i + 1);
    }
    return true;
}

// The pattern files for a language tag, the most particular first, then the usual country.
QStringList patternFilesFor(const QString& tag) {
    // "en-GB" gives en_GB, en, en_US in that order; "eng" gives en, en_US. A second part that is
    // not two characters long, such as a script name, is ignored.
    const QStringList parts =
        tag.trimmed().split(QRegularExpression(QStringLiteral("[-_]")), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return {};
    // A language named by three letters (ISO 639-2) as by its two.
    static const QHash<QString, QString> twoLetters{{QStringLiteral("eng"), QStringLiteral("en")},
                                                    {QStringLiteral("ger"), QStringLiteral("de")},
                                                    {QStringLiteral("deu"), QStringLiteral("de")},
                                                    {QStringLiteral("fre"), QStringLiteral("fr")},
                                                    {QStringLiteral("fra"), QStringLiteral("fr")},
                                                    {QStringLiteral("spa"), QStringLiteral("es")},
                                                    {QStringLiteral("ita"), QStringLiteral("it")},
                                                    {QStringLiteral("rus"), QStringLiteral("ru")}};
    const QString lang = twoLetters.value(parts[0].toLower(), parts[0].toLower());
    static const QHash<QString, QString> usual{
        {QStringLiteral("en"), QStringLiteral("en_US")}, {QStringLiteral("de"), QStringLiteral("de_DE")},
        {QStringLiteral("fr"), QStringLiteral("fr_FR")}, {QStringLiteral("es"), QStringLiteral("es_ES")},
        {QStringLiteral("it"), QStringLiteral("it_IT")}, {QStringLiteral("ru"), QStringLiteral("ru_RU")}};
    QStringList names;
    if (parts.size() > 1 && parts[1].size() == 2) names << lang + u'_' + parts[1].toUpper();
    names << lang << usual.value(lang);
    QStringList files;
    // A language without an entry in the table of usual countries adds an empty name, which is
    // dropped here.
    for (const QString& n : names)
        if (!n.isEmpty() && n.size() <= 5 && n.at(0).isLetter())
            files << PatternFolder + QStringLiteral("hyph_") + n + QStringLiteral(".dic");
    return files;
}
} // namespace

// Takes ownership of dict, which must not be null. forLanguage has already turned away other
// character sets, so the last branch means UTF-8.
Hyphenator::Hyphenator(void* dict, QString language)
    : dict_(dict), language_(std::move(language)) {
    const QByteArray cset(static_cast<HyphenDict*>(dict_)->cset);
    if (cset.startsWith("KOI8-R"))
        encoding_ = Koi8r;
    else if (cset.startsWith("ISO8859-1"))
        encoding_ = Latin1;
    else
        encoding_ = Utf8;
}

Hyphenator::~Hyphenator() {
    hnj_hyphen_free(static_cast<HyphenDict*>(dict_));
}

std::shared_ptr<const Hyphenator> Hyphenator::forLanguage(const QString& tag) {
    // Patterns are read once while they are in use (a big file takes a while to read).
    static std::mutex mutex;
    // Weak pointers let the patterns be freed with their last user; the next request then finds an
    // expired entry and reads the file again. The lock is held during loading, so two threads
    // cannot load the same file twice.
    static std::map<QString, std::weak_ptr<const Hyphenator>> loaded;
    const std::lock_guard<std::mutex> lock(mutex);
    for (const QString& file : patternFilesFor(tag)) {
        if (auto kept = loaded[file].lock()) return kept;
        if (!QFile::exists(file)) continue;
        HyphenDict* dict = hnj_hyphen_load(QFile::encodeName(file).constData());
        // An unreadable pattern file is passed over like a missing one, and the next candidate is
        // tried.
        if (!dict) continue;
        const QString cset = QString::fromLatin1(dict->cset);
        if (!cset.startsWith(QStringLiteral("UTF-8")) && !cset.startsWith(QStringLiteral("ISO8859-1")) &&
            !cset.startsWith(QStringLiteral("KOI8-R"))) {
            hnj_hyphen_free(dict);
            continue;
        }
        const QString lang = QFileInfo(file).completeBaseName().mid(5, 2);
        std::shared_ptr<const Hyphenator> made(new Hyphenator(dict, lang));
        loaded[file] = made;
        return made;
    }
    return nullptr;
}

// Returns ascending offsets into word, each the number of characters before a break. An empty
// result also covers words that are too short, too long or not encodable.
std::vector<int> Hyphenator::wordBreaks(QStringView word) const {
    std::vector<int> breaks;
    const auto n = word.size();
    if (n < 5 || n > MaxWordLetters) return breaks;
    // A capital is accepted only at the start, so "NATO" or a name with an inner capital is never
    // broken.
    for (qsizetype i = 1; i < n; ++i)
        if (word[i].isUpper()) return breaks;
    const QString lower = word.toString().toLower();
    // Lowering can lengthen a word ("İ" becomes an i and a combining dot); offsets would then no
    // longer fit the original.
    if (lower.size() != n) return breaks;
    QByteArray bytes;
    std::vector<int> charsUpTo;
    if (!encode(lower, encoding_, bytes, charsUpTo)) return breaks;
    // libhyphen needs room for five characters beyond the word's length. It writes digits here,
    // and an odd one allows a break, which the test of the lowest bit reads straight from the
    // character code.
    std::vector<char> hyphens(static_cast<size_t>(bytes.size()) + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    auto* dict = static_cast<HyphenDict*>(dict_);
    const int failed = hnj_hyphen_hyphenate2(dict, bytes.constData(), static_cast<int>(bytes.size()),
                                             hyphens.data(), nullptr, &rep, &pos, &cut);
    const auto marks = static_cast<qsizetype>(charsUpTo.size());
    // The last character is left out, as no break can follow it. A failed call skips the loop but
    // still reaches the freeing below.
    for (qsizetype b = 0; !failed && b + 1 < marks; ++b) {
        // A break that spells the word otherwise (German "Schiff-fahrt") is left out: the
        // text's characters stay as they are.
        if (!(hyphens[static_cast<size_t>(b)] & 1) || (rep && rep[b])) continue;
        const int at = charsUpTo[static_cast<size_t>(b)];
        // Inside the word, between two of its characters, never before a combining mark.
        if (at >= 1 && at < n && charsUpTo[static_cast<size_t>(b) + 1] == at + 1 &&
            !word[at].isMark() && (breaks.empty() || breaks.back() < at))
            breaks.push_back(at);
    }
    // libhyphen allocates these arrays only when a pattern respells a word, and the caller must
    // free them. rep has one entry for each byte passed in, hence the byte count here.
    if (rep) {
        for (qsizetype b = 0; b < bytes.size(); ++b)
            std::free(rep[b]);
        std::free(rep);
    }
    std::free(pos);
    std::free(cut);
    return breaks;
}

// Appends to out without clearing it. Words are always looked up whole, even when the range cuts
// them, because the patterns depend on the neighbouring letters. With breaks at 2 and 6 in a word
// starting at 0, a range from 2 to 6 yields only 6: from is excluded, to is included.
void Hyphenator::breaksIn(const QString& text, int from, int to, std::vector<int>& out) const {
    const int size = static_cast<int>(text.size());
    from = std::clamp(from, 0, size);
    to = std::clamp(to, from, size);
    int i = from;
    // The word the range begins inside starts before it.
    while (i > 0 && i < size && isWordChar(text.at(i)) && isWordChar(text.at(i - 1)))
        --i;
    while (i < to) {
        if (!isWordChar(text.at(i))) {
            ++i;
            continue;
        }
        int end = i;
        while (end < size && isWordChar(text.at(end)))
            ++end;
        if (end - i >= 5 && end - i <= MaxWordLetters) {
            for (const int b : wordBreaks(QStringView(text).mid(i, end - i)))
                if (i + b > from && i + b <= to) out.push_back(i + b);
        }
        i = end;
    }
}

QString guessLanguage(QStringView text) {
    text = text.left(200000);
    static const std::array<std::pair<const char*, std::array<const char16_t*, 8>>, 5> common{{
        {"en", {u"the", u"and", u"of", u"to", u"that", u"is", u"was", u"with"}},
        {"de", {u"der", u"die", u"und", u"das", u"nicht", u"ist", u"ein", u"sie"}},
        {"fr", {u"le", u"les", u"et", u"des", u"est", u"une", u"dans", u"qui"}},
        {"es", {u"el", u"los", u"que", u"del", u"las", u"por", u"una", u"con"}},
        {"it", {u"il", u"che", u"di", u"non", u"della", u"per", u"una", u"gli"}},
    }};
    int cyrillic = 0, latin = 0;
    std::array<int, 5> score{};
    QHash<QString, int> counts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (!text[i].isLetter()) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < n && text[end].isLetter())
            ++end;
        const QChar first = text[i];
        if (first.script() == QChar::Script_Cyrillic)
            ++cyrillic;
        else if (first.script() == QChar::Script_Latin)
            ++latin;
        // The longest words in the table have five letters, so longer ones need no counting.
        if (end - i <= 5) ++counts[text.mid(i, end - i).toString().toLower()];
        i = end;
    }
    // Cyrillic and Latin words are told apart by their first letter; for Cyrillic the script alone
    // decides.
    if (cyrillic > latin && cyrillic >= 20) return QStringLiteral("ru");
    if (latin < 20) return {};
    for (size_t k = 0; k < common.size(); ++k)
        for (const char16_t* w : common[k].second)
            score[k] += counts.value(QString::fromUtf16(w));
    // On a tie the language listed first wins, which matters for "una", counted for both Spanish
    // and Italian.
    const auto best = std::max_element(score.begin(), score.end());
    // At least one Latin word in fifty must be a common one: 1000 words need a score of 20.
    if (*best * 50 < latin) return {}; // too few of any language's common words
    return QString::fromLatin1(common[static_cast<size_t>(best - score.begin())].first);
}

// A language that is given is final: if it has no patterns the result is null, and the text is not
// consulted. A failed guess gives an empty tag, which also ends in null.
std::shared_ptr<const Hyphenator> hyphenatorForBook(const QString& language, QStringView text) {
    if (!language.trimmed().isEmpty()) return Hyphenator::forLanguage(language);
    return Hyphenator::forLanguage(guessLanguage(text));
}
