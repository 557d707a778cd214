/*
 * Keeps the look of a book, its runs of character and paragraph styles, in a small text file
 * beside the book's text, and reads it back only for that same text. Writing and reading both pass
 * through validLook, so neither the file nor the caller gets runs that are out of range,
 * overlapping or of an impossible style. The second line of the file is the text's binding line,
 * and a mismatch there refuses the file whole, while a damaged run line costs only that run. The
 * name tables serve both directions, which keeps what is written readable.
 */
#include "formats/BookLook.h"

#include "formats/BookContents.h"
#include "platform/FileReplace.h"
#include "platform/Files.h"

#include <QFile>
#include <QStringList>
#include <algorithm>
#include <array>

namespace {

const QString FirstLine = QStringLiteral("Folvane look 1");
// A look file larger than this is not read.
constexpr qint64 MaxLookFileBytes = qint64(64) << 20;

struct Named {
    std::uint8_t bit;
    const char* name;
};
constexpr std::array<Named, 6> CharacterNames{{
    {CharacterStyle::Italic, "italic"},
    {CharacterStyle::Bold, "bold"},
    {CharacterStyle::Monospace, "monospace"},
    {CharacterStyle::Superscript, "superscript"},
    {CharacterStyle::Subscript, "subscript"},
    {CharacterStyle::SmallCaps, "smallcaps"},
}};

// Indexed by the numeric value of ParagraphStyle, so the order here must follow that enumeration.
constexpr std::array<const char*, 8> ParagraphNames{
    {"body", "heading1", "heading2", "heading3", "centred", "right", "indented", "preformatted"}};

// At least one style, no bit outside the known ones, and not superscript and subscript together.
bool possible(std::uint8_t style) {
    constexpr std::uint8_t both = CharacterStyle::Superscript | CharacterStyle::Subscript;
    return style != 0 && (style & ~CharacterStyle::All) == 0 && (style & both) != both;
}

// Keeps the runs that fit a text of `length` characters and no run kept before them.
template <typename Run, typename Valid>
void keepValid(std::vector<Run>& runs, qsizetype length, Valid valid) {
    // The sort is stable, so of two valid runs with the same start the one given first is kept.
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.start < b.start; });
    qsizetype end = 0; // where the runs kept so far end
    std::vector<Run> kept;
    kept.reserve(runs.size());
    for (const Run& r : runs) {
        // The start is checked against the length first, so the subtraction cannot go negative,
        // and no sum of start and length is formed that could overflow. An overlapping run is
        // dropped whole, not trimmed: of 0+5, 3+4 and 5+2 in a text of 10, the first and the last
        // stay.
        if (r.start < 0 || r.length <= 0 || r.start > length || r.length > length - r.start ||
            !valid(r) || r.start < end)
            continue;
        kept.push_back(r);
        end = r.start + r.length;
    }
    runs = std::move(kept);
}

} // namespace

// Character and paragraph runs are checked apart, so a run of one kind may lie over a run of the
// other.
BookLook validLook(BookLook look, qsizetype textLength) {
    keepValid(look.characters, textLength, [](const CharacterRun& r) { return possible(r.style); });
    keepValid(look.paragraphs, textLength, [](const ParagraphRun& r) {
        return r.style != ParagraphStyle::Body &&
               static_cast<size_t>(r.style) < ParagraphNames.size();
    });
    return look;
}

// Checks no bounds: a run moved below zero or past the text's end is dropped later by validLook.
void shiftLook(BookLook& look, qsizetype shift) {
    for (CharacterRun& r : look.characters)
        r.start += shift;
    for (ParagraphRun& r : look.paragraphs)
        r.start += shift;
}

// Names are joined in table order, so bold with italic gives "italic+bold"; no style gives an
// empty name.
QString characterStyleName(std::uint8_t style) {
    QString name;
    for (const Named& n : CharacterNames) {
        if ((style & n.bit) == 0) continue;
        if (!name.isEmpty()) name += QLatin1Char('+');
        name += QLatin1String(n.name);
    }
    return name;
}

QString paragraphStyleName(ParagraphStyle style) {
    const auto i = static_cast<size_t>(style);
    return i < ParagraphNames.size() ? QLatin1String(ParagraphNames[i]) : QString();
}

// Takes the names in any order, but one unknown or empty part, as in "bold+", refuses the whole.
std::optional<std::uint8_t> characterStyleNamed(const QString& name) {
    std::uint8_t style = 0;
    for (QStringView part : QStringView(name).tokenize(u'+')) {
        const auto it =
            std::find_if(CharacterNames.begin(), CharacterNames.end(),
                         [part](const Named& n) { return part == QLatin1String(n.name); });
        if (it == CharacterNames.end()) return std::nullopt;
        style |= it->bit;
    }
    if (!possible(style)) return std::nullopt;
    return style;
}

std::optional<ParagraphStyle> paragraphStyleNamed(const QString& name) {
    // Starts at 1 because body is the absence of a run and is not accepted as a name.
    for (size_t i = 1; i < ParagraphNames.size(); ++i)
        if (name == QLatin1String(ParagraphNames[i])) return static_cast<ParagraphStyle>(i);
    return std::nullopt;
}

QString lookFileOf(const QString& textPath) {
    return textPath + QStringLiteral(".look");
}

QString writeLookFile(const QString& textPath, const QString& text, const BookLook& look) {
    return writeLookFile(textPath, TextBinding(text), look);
}

QString writeLookFile(const QString& textPath, const TextBinding& binding, const BookLook& look) {
    const QString& text = binding.text();
    const QString file = lookFileOf(textPath);
    const BookLook valid = validLook(look, text.size());
    // Also reached when no run given was valid; an older look file must not stay behind then.
    if (valid.empty()) {
        if (QFile::exists(file) && !QFile::remove(file))
            return file + QStringLiteral(": cannot be removed");
        return {};
    }
    QString out = FirstLine + QLatin1Char('\n') + binding.line() + QLatin1Char('\n');
    for (const CharacterRun& r : valid.characters)
        out += QStringLiteral("c\t%1\t%2\t").arg(r.start).arg(r.length) +
               characterStyleName(r.style) + QLatin1Char('\n');
    for (const ParagraphRun& r : valid.paragraphs)
        out += QStringLiteral("p\t%1\t%2\t").arg(r.start).arg(r.length) +
               paragraphStyleName(r.style) + QLatin1Char('\n');
    return ReplaceFileContents(file, out.toUtf8()).message();
}

std::optional<BookLook> readLookFile(const QString& textPath, const QString& text) {
    return readLookFile(textPath, TextBinding(text));
}

std::optional<BookLook> readLookFile(const QString& textPath, const TextBinding& binding) {
    const QString& text = binding.text();
    QFile f;
    if (openRegularFile(f, lookFileOf(textPath)) != ReadStatus::Ok) return std::nullopt;
    if (f.size() > MaxLookFileBytes) return std::nullopt;
    const QByteArray bytes = f.read(MaxLookFileBytes + 1);
    if (bytes.size() > MaxLookFileBytes) return std::nullopt; // it grew while being read
    const QString all = QString::fromUtf8(bytes);
    const QStringView view(all);
    qsizetype lineNo = 0;
    BookLook look;
    for (QStringView line : view.tokenize(u'\n')) {
        ++lineNo;
        if (lineNo == 1) {
            if (line != FirstLine) return std::nullopt;
            continue;
        }
        if (lineNo == 2) {
            // The hash of the text is worked out only here, once the first line has matched.
            if (line != binding.line()) return std::nullopt;
            continue;
        }
        std::array<QStringView, 4> parts;
        size_t n = 0;
        for (QStringView part : line.tokenize(u'\t')) {
            // A fifth field sets the count to 5, so the line is skipped below instead of being
            // read by its first four.
            if (n == parts.size()) {
                n = parts.size() + 1;
                break;
            }
            parts[n++] = part;
        }
        // This also passes over the empty piece after the last line break.
        if (n != parts.size()) continue;
        bool startOk = false, lengthOk = false;
        const qsizetype start = parts[1].toLongLong(&startOk);
        const qsizetype length = parts[2].toLongLong(&lengthOk);
        if (!startOk || !lengthOk) continue;
        const QString name = parts[3].toString();
        if (parts[0] == u"c") {
            if (const auto style = characterStyleNamed(name))
                look.characters.push_back({start, length, *style});
        } else if (parts[0] == u"p") {
            if (const auto style = paragraphStyleNamed(name))
                look.paragraphs.push_back({start, length, *style});
        }
    }
    if (lineNo < 2) return std::nullopt;
    // Starts and lengths from the file are held against the text only here. A file with both
    // header lines but no usable run gives an empty look, not nullopt.
    return validLook(std::move(look), text.size());
}
