// The RTF reader on the shared corpus of real RTF files (Word, WordPad, TextEdit,
// LibreOffice, Google Docs, hand-written test files), compared word for word with the text
// LibreOffice extracts from them. The comparison splits both texts on white space, so line
// and table layout do not count (our reader only keeps cells apart), and it undoes only the
// reference's known quirks, file by file, each with its reason below.
#include "formats/rtf/RtfReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Fix {
    const char16_t* reference; // as the reference has it
    const char16_t* actual;    // as the file holds it
};

// What is known about one file of the corpus.
struct FileNotes {
    const char* file;
    // The reference rebuilds list labels from the list table instead of taking the
    // \listtext or \pntext of each item (and drops some); paragraphs are then compared
    // without a leading list label on either side.
    bool listLabels = false;
    // Places where the reference is wrong, replaced by what the file holds.
    std::vector<Fix> fixes = {};
    // The reference drops footnote bodies (keeping their numbers); our reader keeps them
    // after the body. Our notes must begin with this.
    const char16_t* notesStart = nullptr;
    // Files LibreOffice could not load: our whole text instead.
    const char16_t* textWithoutReference = nullptr;
};

const std::vector<FileNotes>& corpusNotes() {
    static const std::vector<FileNotes> notes = {
        {.file = "pandoc/footnote.rtf",
         .notesStart = u"1See Sahlins, Bateson, and Geertz for a complete bibliography.\r\n"
                       u"2A complete bibliography"},
        {.file = "pandoc/list_legacy.rtf", .listLabels = true},
        {.file = "pandoc/writer.rtf",
         .listLabels = true,
         .notesStart =
             u"1\u00A0Here is the footnote. It can go anywhere after the footnote reference."},
        {.file = "tika/testRTFVarious.rtf", .notesStart = u"1 This is a footnote.\r\n"},
        {.file = "tika/testRTFJapanese.rtf", .listLabels = true},
        // The file writes lone and mismatched surrogates with \uc0; each half alone is
        // U+FFFD, and the spaces after the control words' own delimiters are text. The
        // reference writes "?" and loses some of those spaces.
        {.file = "tika/testRTFInvalidUnicode.rtf",
         .fixes = {{u"hi ?here", u"hi \uFFFD here"},
                   {u"lo ? here", u"lo \uFFFD here"},
                   {u"pair ??here", u"pair \uFFFD\uFFFD here"}}},
        // A picture (JPEG as hex after "\bin ") and nothing else: one empty paragraph.
        {.file = "pandoc/image.rtf", .textWithoutReference = u"\r\n"},
        // Four tabs and a paragraph mark sit inside an \object group that never closes
        // (outside its \result), behind a \bin picture whose bytes include a '}': nothing
        // of the body is shown, and no byte of the picture.
        {.file = "tika/testBinControlWord.rtf", .textWithoutReference = u""},
    };
    return notes;
}

const FileNotes* notesFor(const QString& file) {
    for (const FileNotes& n : corpusNotes())
        if (file == QLatin1String(n.file)) return &n;
    return nullptr;
}

QString readText(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QString();
    QString text = QString::fromUtf8(f.readAll());
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    return text;
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A list label at the start of a paragraph: a lone symbol (bullet, dash, check mark) or a
// short number or letter with "." or ")" such as "1.", "(2)", "iv.", "a)".
bool isListLabel(const QString& token) {
    if (token.size() == 1) return !token.at(0).isLetterOrNumber();
    static const QRegularExpression label(
        QStringLiteral("^\\(?([0-9]{1,3}|[ivxlc]{1,6}|[IVXLC]{1,6}|[a-zA-Z])[.)]$"));
    return label.match(token).hasMatch();
}

QString withoutListLabels(const QString& text) {
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        const QString trimmed = line.trimmed();
        const qsizetype end =
            std::find_if(trimmed.begin(), trimmed.end(), [](QChar c) { return c.isSpace(); }) -
            trimmed.begin();
        if (end > 0 && isListLabel(trimmed.left(end))) line = trimmed.mid(end);
    }
    return lines.join(QLatin1Char('\n'));
}

QStringList words(const QString& text) {
    QStringList out;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        const bool space = i == text.size() || text.at(i).isSpace();
        if (space && start >= 0) {
            out.append(text.mid(start, i - start));
            start = -1;
        } else if (!space && start < 0) {
            start = i;
        }
    }
    return out;
}

// The first place where two word lists part, with some words around it.
std::string firstDifference(const QStringList& expected, const QStringList& actual) {
    qsizetype i = 0;
    while (i < expected.size() && i < actual.size() && expected.at(i) == actual.at(i))
        ++i;
    const qsizetype from = std::max<qsizetype>(0, i - 5);
    return "at word " + std::to_string(i) +
           "\n  reference: " + expected.mid(from, 12).join(QLatin1Char(' ')).toStdString() +
           "\n  ours:      " + actual.mid(from, 12).join(QLatin1Char(' ')).toStdString();
}

// Line breaks are CR LF and only CR LF; the text is well-formed UTF-16.
void expectCleanText(const QString& text) {
    EXPECT_TRUE(text.isValidUtf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r')) {
            EXPECT_TRUE(i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) << i;
        } else if (text.at(i) == QLatin1Char('\n')) {
            EXPECT_TRUE(i > 0 && text.at(i - 1) == QLatin1Char('\r')) << i;
        }
    }
}

} // namespace

TEST(RtfCorpus, MatchesTheReferenceTextWordForWord) {
    const QString root = QStringLiteral(FOLVANE_SHARED_DIR "/rtf");
    if (!QDir(root + QStringLiteral("/files")).exists())
        GTEST_SKIP() << "the shared RTF corpus is absent: " << root.toStdString();

    QStringList files;
    QDirIterator it(root + QStringLiteral("/files"), {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(root + QStringLiteral("/files")).relativeFilePath(it.next()));
    files.sort();
    EXPECT_GE(files.size(), 39);
    for (const FileNotes& n : corpusNotes())
        EXPECT_TRUE(files.contains(QLatin1String(n.file))) << "no such file: " << n.file;

    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const FileNotes* notes = notesFor(file);
        const std::optional<RtfText> parts =
            readRtf(readBytes(root + QStringLiteral("/files/") + file));
        ASSERT_TRUE(parts.has_value());
        expectCleanText(parts->body);
        expectCleanText(parts->notes);

        if (notes && notes->notesStart) {
            EXPECT_TRUE(parts->notes.startsWith(QString::fromUtf16(notes->notesStart)))
                << parts->notes.left(200).toStdString();
        } else {
            EXPECT_EQ(parts->notes.toStdString(), "");
        }

        if (notes && notes->textWithoutReference) {
            EXPECT_EQ(parts->body.toStdString(),
                      QString::fromUtf16(notes->textWithoutReference).toStdString());
            continue;
        }
        QString reference = readText(root + QStringLiteral("/libreoffice-text/") + file.chopped(4) +
                                     QStringLiteral(".txt"));
        ASSERT_FALSE(reference.isEmpty()) << "no reference text";
        QString ours = parts->body;
        if (notes) {
            for (const Fix& fix : notes->fixes) {
                const QString wrong = QString::fromUtf16(fix.reference);
                EXPECT_TRUE(reference.contains(wrong)) << "stale fix: " << wrong.toStdString();
                reference.replace(wrong, QString::fromUtf16(fix.actual));
            }
            if (notes->listLabels) {
                reference = withoutListLabels(reference);
                ours = withoutListLabels(ours);
            }
        }
        const QStringList expected = words(reference);
        const QStringList actual = words(ours);
        EXPECT_GT(expected.size(), 0);
        EXPECT_TRUE(expected == actual) << firstDifference(expected, actual);
    }
}
