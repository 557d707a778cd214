// folvane-contents cuts a book as folvane-pages does and prints its contents with pages.
#include "contents/Headings.h"
#include "pages/PageFrame.h"
#include "platform/PageBox.h"
#include "support/EpubMaker.h"
#include "support/TestFiles.h"
#include "support/ToolRun.h"

#include <QFont>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// The first test builds its own PageBox with these same values, so a change to the width, height,
// font or size here must be made there too, or the two sets of pages no longer match.
QStringList boxArgs() {
    return {QStringLiteral("--width"), QStringLiteral("300"),    QStringLiteral("--height"),
            QStringLiteral("200"),     QStringLiteral("--font"), QStringLiteral("DejaVu Sans"),
            QStringLiteral("--size"),  QStringLiteral("10")};
}
} // namespace

// Runs the tool on a text of two parts with three chapters each, then cuts the same text in this
// process and looks up every printed title on the page the tool named.
TEST(ContentsTool, PrintsEachEntryWithThePageItStartsOn) {
    QTemporaryDir dir;
    QByteArray text = "A Title Page\r\n\r\n";
    const char* const parts[] = {"PART ONE", "PART TWO"};
    for (const char* part : parts) {
        text += QByteArray(part) + "\r\n\r\n\r\n";
        for (int chapter = 1; chapter <= 3; ++chapter) {
            // Part and number go into the title, as in "Chapter 2. The PART ONE 2", so a search
            // for one chapter cannot find another part's chapter of the same number.
            text += "Chapter " + QByteArray::number(chapter) + ". The " + part + ' ' +
                    QByteArray::number(chapter) + "\r\n\r\n";
            // Chapters of 4, 8 and 12 lines give 24 a part and 48 in all, enough to spread the
            // headings over several pages.
            for (int line = 0; line < 4 * chapter; ++line)
                text += "A line of the chapter that runs on across the page box.\r\n";
            text += "\r\n";
        }
    }
    const QString book = writeIn(dir, QStringLiteral("b.txt"), text);
    const ToolRun r = runTool(FOLVANE_CONTENTS_TOOL, QStringList{book} + boxArgs());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty());

    // The pages as the reader cuts them for the same box.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    PageBox box;
    box.setFont(font);
    box.resize(300, 200);
    const QStringList pages = cutPages(box, QString::fromUtf8(text));

    // Without trimming, the last line end would add an empty entry to the split. The 8 lines are 2
    // parts and 6 chapters; "A Title Page" gets no entry.
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0], QByteArray("{\"level\": 1, \"title\": \"PART ONE\", \"page\": 1}"));
    int lastPage = 0;
    for (const QByteArray& line : lines) {
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        const QString title = o.value(QStringLiteral("title")).toString();
        const int page = o.value(QStringLiteral("page")).toInt();
        // Chapter titles hold the word PART as well, so only the start of the title tells the two
        // levels apart.
        EXPECT_EQ(o.value(QStringLiteral("level")).toInt(),
                  title.startsWith(QStringLiteral("PART")) ? 1 : 2);
        ASSERT_GE(page, 1);
        ASSERT_LE(page, pages.size());
        // Equal pages are allowed, since a part heading and its first chapter can share one.
        EXPECT_GE(page, lastPage);
        lastPage = page;
        // The page holds the heading (the chapter titles are all different)...
        EXPECT_TRUE(pages[page - 1].contains(title)) << title.toStdString() << " on " << page;
        // ...and the page before does not hold its first character.
        if (page > 1 && !title.startsWith(QStringLiteral("PART"))) {
            // Printed pages count from 1 and the list from 0, so page - 2 is the page before. This
            // catches a page number that is one too high.
            EXPECT_FALSE(pages[page - 2].contains(title)) << title.toStdString();
        }
    }
    EXPECT_GT(lastPage, 2); // the chapters are spread over pages
}

// A book in which no headings are found is a success with empty output, while a wrong call ends
// with status 1, so a caller can tell the two apart.
TEST(ContentsTool, ABookWithoutContentsAndWrongArguments) {
    QTemporaryDir dir;
    const QString plain = writeIn(dir, QStringLiteral("p.txt"), "Just a letter.\n\nYours.\n");
    const ToolRun none = runTool(FOLVANE_CONTENTS_TOOL, QStringList{plain} + boxArgs());
    EXPECT_EQ(none.status, 0) << none.err.toStdString();
    EXPECT_TRUE(none.out.isEmpty());

    // In order: no book, a file that does not exist, a font size of zero, and two books where one
    // is expected.
    const QStringList cases[] = {
        boxArgs(), // no book
        QStringList{dir.path() + QStringLiteral("/none.txt")} + boxArgs(),
        QStringList{plain, QStringLiteral("--size"), QStringLiteral("0")},
        QStringList{plain, plain} + boxArgs(),
    };
    for (const QStringList& args : cases) {
        const ToolRun r = runTool(FOLVANE_CONTENTS_TOOL, args);
        EXPECT_EQ(r.status, 1) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        // One line end means the whole complaint fits on a single line of the error output.
        EXPECT_EQ(r.err.count('\n'), 1) << r.err.toStdString();
    }
}

// An EPUB book brings its own table of contents, placed on the pages of its converted text.
TEST(ContentsTool, AnEpubBookGivesItsNavigation) {
    QTemporaryDir dir;
    QByteArray longText;
    for (int i = 0; i < 60; ++i)
        longText += "<p>A paragraph of the first chapter, one of many.</p>";
    // The 60 paragraphs stand between the two headings to push the second chapter onto a later
    // page.
    std::vector<ZipFile> files = simpleEpub(
        {"<h1 id=\"a\">Opening</h1>" + longText, "<h1 id=\"b\">Closing</h1><p>End.</p>"});
    // The labels differ on purpose from the headings "Opening" and "Closing", so the titles
    // printed below show that the navigation was used and not the headings in the text. The
    // targets point at the ids a and b set above.
    files.push_back({QStringLiteral("OPS/toc.ncx"),
                     "<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\"><navMap>"
                     "<navPoint><navLabel><text>The opening</text></navLabel>"
                     "<content src=\"1.xhtml#a\"/></navPoint>"
                     "<navPoint><navLabel><text>The closing</text></navLabel>"
                     "<content src=\"2.xhtml#b\"/></navPoint></navMap></ncx>"});
    // The navigation file must also be listed in the package's manifest; putting the closing tag
    // back after the new item keeps the XML whole.
    for (ZipFile& f : files)
        if (f.name == QStringLiteral("OPS/book.opf"))
            f.bytes.replace("</manifest>", "<item id=\"n\" href=\"toc.ncx\" "
                                           "media-type=\"application/x-dtbncx+xml\"/></manifest>");
    const QString book = dir.path() + QStringLiteral("/b.epub");
    // An empty string from writeZip means success; otherwise the assertion prints the text it
    // returned.
    ASSERT_EQ(writeZip(book, files), QString());
    const ToolRun r = runTool(FOLVANE_CONTENTS_TOOL, QStringList{book} + boxArgs());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_EQ(lines[0], QByteArray("{\"level\": 1, \"title\": \"The opening\", \"page\": 1}"));
    const QJsonObject closing = QJsonDocument::fromJson(lines[1]).object();
    EXPECT_EQ(closing.value(QStringLiteral("title")).toString(), QStringLiteral("The closing"));
    // Only a lower bound is checked, as the exact page depends on how the font wraps the
    // paragraphs.
    EXPECT_GT(closing.value(QStringLiteral("page")).toInt(), 2); // after the long first chapter
}
