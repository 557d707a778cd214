// The look of an RTF file: bold and italic, centred, right-aligned and indented paragraphs,
// and headings where the style sheet names them; over exactly the text read before.
#include "formats/rtf/RtfReader.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Character runs are listed first and paragraph runs after them, each in the order the look holds
// them, so an expected list has to keep that grouping. Starts and lengths count UTF-16 units in
// the very text the look was made with.
std::vector<std::string> described(const QString& text, const BookLook& look) {
    std::vector<std::string> out;
    const auto piece = [&text](qsizetype start, qsizetype length) {
        // mid() gives a copy, so the replacement leaves the offsets of later runs valid. A run
        // over "Right\r\nagain" prints as "Right|again".
        return text.mid(start, length)
            .replace(QStringLiteral("\r\n"), QStringLiteral("|"))
            .toStdString();
    };
    for (const CharacterRun& r : look.characters)
        out.push_back(characterStyleName(r.style).toStdString() + ": " + piece(r.start, r.length));
    for (const ParagraphRun& r : look.paragraphs)
        out.push_back(paragraphStyleName(r.style).toStdString() + ": " + piece(r.start, r.length));
    return out;
}

TEST(RtfLook, EachControlWordGivesItsRuns) {
    const QByteArray rtf =
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Times;}}{\\stylesheet{\\s0 Normal;}{\\s1\\b\\fs32 heading "
        "1;}{\\s2 Heading 2;}{\\s3 Quote;}{\\*\\cs10 Default Paragraph Font;}}\n"
        "{\\pard\\s1 Title\\par}\n{\\pard\\s2 Sub\\par}\n{\\pard\\s3 Quoted\\par}\n"
        "\\pard Plain {\\b bold} and {\\i italic \\b both}\\b0 , \\i0 done.\\par\n"
        "\\pard\\qc Centred\\par\n\\pard\\qr Right\\line again\\par\n"
        "\\pard\\li720 Indented\\par\n\\pard\\li100 Not indented\\par\n"
        "Tail{\\footnote \\pard\\qc {\\i note}}\\par}";
    BookLook look;
    const std::optional<QString> text = rtfToPlainText(rtf, &look);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->toStdString(), "Title\r\nSub\r\nQuoted\r\nPlain bold and italic both, done."
                                   "\r\nCentred\r\nRight\r\nagain\r\nIndented\r\nNot indented\r\n"
                                   "Tail\r\nnote\r\n");
    // The group that holds "both" closes before \b0, so ", " is already plain and gets no run.
    // "Quoted" has none because its style is named Quote, nor has the paragraph with \li100, while
    // \li720 counts as indented. The \b inside the style's definition adds no bold run to "Title".
    // The footnote's runs point at its place after the body.
    const std::vector<std::string> expected{
        "bold: bold",         "italic: italic ", "italic+bold: both", "italic: note",
        "heading1: Title",    "heading2: Sub",   "centred: Centred",  "right: Right|again",
        "indented: Indented", "centred: note"};
    EXPECT_EQ(described(*text, look), expected);
    // Equality means validLook found nothing to drop or change for a text of this length.
    EXPECT_EQ(validLook(look, text->size()), look);
}

TEST(RtfLook, TheCorpusReadsToTheSameTextAsBefore) {
    // The SHA-1 of each file's text as the reader gave it before it gave a look, one line a
    // file ("./folder/name.rtf SHA1"), the lines in byte order: the SHA-1 of those lines.
    const QString root = QStringLiteral(FOLVANE_SHARED_DIR "/rtf/files");
    std::vector<std::string> lines;
    QDirIterator it(root, {QStringLiteral("*.rtf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        BookLook look;
        // A file the reader refuses counts as empty text, so it still gets a line and shows up as
        // a changed digest.
        const QString text = rtfToPlainText(f.readAll(), &look).value_or(QString());
        EXPECT_EQ(validLook(look, text.size()), look) << path.toStdString();
        lines.push_back("." + path.mid(root.size()).toStdString() + " " +
                        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1)
                            .toHex()
                            .toStdString() +
                        "\n");
    }
    ASSERT_EQ(lines.size(), 39u);
    // QDirIterator promises no order, and the final digest depends on it.
    std::sort(lines.begin(), lines.end());
    QCryptographicHash all(QCryptographicHash::Sha1);
    for (const std::string& line : lines)
        all.addData(QByteArrayView(line.data(), qsizetype(line.size())));
    // One differing character in one file changes this value without telling which file, so
    // compare the single lines to find it.
    EXPECT_EQ(all.result().toHex(), QByteArray("da3c8ae35e4d292b09bc5e4506ac733c7789a015"));
}

} // namespace
