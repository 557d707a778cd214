// Books of the same short name converted into one book directory: each keeps a text of its
// own, the text of one file is never replaced by another's, and the same file converted
// again takes its own text back. A book handed in from outside opens as the listed book only
// when it is the very file that listed text was made from.
#include "formats/ConvertedText.h"
#include "open/OpenPipeline.h"
#include "open/OutsideBook.h"
#include "support/EpubMaker.h"
#include "support/MobiMaker.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray epubBytes(const QByteArray& body) {
    QTemporaryDir dir;
    const QString path = dir.path() + S("/b.epub");
    if (!writeZip(path, simpleEpub({body})).isEmpty()) return {};
    return readBytes(path);
}

class SameName : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString books = dir.path() + S("/books");
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(books)); }
    QString outside(const char* path, const QByteArray& bytes) {
        const QString file = dir.path() + QLatin1Char('/') + S(path);
        QDir().mkpath(QFileInfo(file).path());
        writeBytes(file, bytes);
        return file;
    }
    QString convert(const QString& file) {
        const BookToLoad book = PrepareBook(file, books, BookLoadType::PlainText);
        EXPECT_EQ(book.error, QString());
        return book.path;
    }
    QString in(const char* name) const { return books + QLatin1Char('/') + S(name); }
    QStringList texts() const {
        return QDir(books).entryList({S("*.txt")}, QDir::Files, QDir::Name);
    }
};

} // namespace

// story.azw3, then a different story.epub: the second takes story-2.txt, and the first
// keeps its text; each converted again finds its own.
TEST_F(SameName, ADifferentBookOfTheSameNameTakesAFreeName) {
    const QString azw3 =
        outside("kindle/story.azw3", makeMobi({"<p>The Kindle story.</p>", S("Story"), QString()}));
    const QString epub = outside("Downloads/story.epub", epubBytes("<p>The EPUB story.</p>"));
    EXPECT_EQ(convert(azw3), in("story.txt"));
    EXPECT_EQ(convert(epub), in("story-2.txt"));
    EXPECT_EQ(readBytes(in("story.txt")), QByteArray("The Kindle story.\r\n"));
    EXPECT_EQ(readBytes(in("story-2.txt")), QByteArray("The EPUB story.\r\n"));
    // The same files again: their own texts, nothing new.
    EXPECT_EQ(convert(epub), in("story-2.txt"));
    EXPECT_EQ(convert(azw3), in("story.txt"));
    // The same bytes from another folder are the same book.
    EXPECT_EQ(convert(outside("copy/story.epub", readBytes(epub))), in("story-2.txt"));
    EXPECT_EQ(texts(), QStringList({S("story-2.txt"), S("story.txt")}));
    // A third book of the name takes the first free name, past a gap.
    QFile::remove(in("story-2.txt"));
    writeBytes(in("story-3.txt"), "a plain book of that name");
    EXPECT_EQ(convert(outside("x/story.html", "<p>Third</p>")), in("story-2.txt"));
    EXPECT_EQ(convert(outside("y/story.html", "<p>Fourth</p>")), in("story-4.txt"));
    EXPECT_EQ(readBytes(in("story-3.txt")), QByteArray("a plain book of that name"));
    // The file at the same place with other bytes is another book: the text of the old one
    // stays.
    outside("x/story.html", "<p>Third, rewritten</p>");
    EXPECT_EQ(convert(dir.path() + S("/x/story.html")), in("story-5.txt"));
    EXPECT_EQ(readBytes(in("story-2.txt")), QByteArray("Third\r\n"));
}

// A text that keeps no source (a plain book of that name, or a text converted before the
// source was kept, or whose source file was damaged) is replaced only by exactly its bytes.
TEST_F(SameName, ATextWithoutItsSourceIsReplacedOnlyByItsOwnBytes) {
    const QString html = outside("a/notes.html", "<p>Notes</p>");
    writeBytes(in("notes.txt"), "My own notes, copied in.\r\n");
    EXPECT_EQ(convert(html), in("notes-2.txt"));
    EXPECT_EQ(readBytes(in("notes.txt")), QByteArray("My own notes, copied in.\r\n"));

    const QString tale = outside("a/tale.html", "<p>Tale</p>");
    writeBytes(in("tale.txt"), "Tale\r\n"); // as an earlier version converted it
    EXPECT_EQ(convert(tale), in("tale.txt"));
    EXPECT_TRUE(textMadeFrom(in("tale.txt"), tale));

    // A source file that does not belong to its text, or is damaged, keeps nothing.
    const QByteArray kept = readBytes(sourceFileOf(in("tale.txt")));
    writeBytes(in("tale.txt"), "Tale, edited\r\n");
    EXPECT_FALSE(readSourceFile(in("tale.txt")).has_value());
    EXPECT_EQ(convert(tale), in("tale-2.txt"));
    writeBytes(in("tale.txt"), "Tale\r\n");
    for (const QByteArray& damaged : {QByteArray(kept).replace("bytes ", "bytes x"),
                                      kept.left(kept.indexOf("path")), QByteArray("\xff\xfe")}) {
        writeBytes(sourceFileOf(in("tale.txt")), damaged);
        EXPECT_FALSE(readSourceFile(in("tale.txt")).has_value()) << damaged.toStdString();
    }
    writeBytes(sourceFileOf(in("tale.txt")), kept);
    EXPECT_TRUE(textMadeFrom(in("tale.txt"), tale));
    EXPECT_FALSE(textMadeFrom(in("tale.txt"), html));
    EXPECT_FALSE(textMadeFrom(in("tale.txt"), dir.path() + S("/gone.html")));
}

// A path with a line break in it is kept whole.
TEST_F(SameName, TheSourcePathIsKeptWhatever) {
    const QString odd = outside("odd\nname %0A/story.fb2",
                                "<?xml version=\"1.0\"?><FictionBook><body><p>x</p></body>"
                                "</FictionBook>");
    const QString text = convert(odd);
    const std::optional<SourceFile> source = readSourceFile(text);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->path, odd);
}

// The reading list holds story.txt, made from story.azw3: only that file opens as it.
TEST_F(SameName, AListedConvertedBookIsOnlyItsOwnFile) {
    const QString azw3 =
        outside("kindle/story.azw3", makeMobi({"<p>The Kindle story.</p>", S("Story"), QString()}));
    const QString epub = outside("Downloads/story.epub", epubBytes("<p>The EPUB story.</p>"));
    const QString copy = outside("copy/story.azw3", readBytes(azw3));
    ASSERT_EQ(convert(azw3), in("story.txt"));
    ASSERT_EQ(convert(epub), in("story-2.txt"));
    const std::vector<BookEntry> listed = {{in("story.txt"), S("Story"), S("BK0.PRF")}};
    EXPECT_EQ(ListedEntryFor(listed, books, azw3), 0);
    EXPECT_EQ(ListedEntryFor(listed, books, copy), 0); // the same bytes
    EXPECT_EQ(ListedEntryFor(listed, books, epub), -1);
    EXPECT_EQ(ListedEntryFor(listed, books, outside("other/story.azw3", "changed")), -1);
    const std::vector<BookEntry> both = {listed[0], {in("story-2.txt"), S("E"), S("BK1.PRF")}};
    EXPECT_EQ(ListedEntryFor(both, books, epub), 1);
}
