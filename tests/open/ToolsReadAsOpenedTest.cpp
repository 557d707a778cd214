// The command-line tools read every kind of book as the open command does: folvane-text
// prints the text the reader holds once the book is open, folvane-pages the pages the page
// engine cuts from that text for the same font and box, and folvane-index the entries the
// reader's index gives on those pages. Each book is opened by the reader's own open command
// from its book directory, and each tool is run on the same file.
#include "FakeHost.h"
#include "formats/RichTextControl.h"
#include "index/IndexEntries.h"
#include "index/PageSearch.h"
#include "open/OpenPipeline.h"
#include "pages/PageFrame.h"
#include "platform/PageBox.h"
#include "support/EpubMaker.h"
#include "support/TestFiles.h"
#include "support/ToolRun.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

ToolRun run(const char* tool, const QStringList& args) {
    return runTool(tool, args);
}

QList<QJsonObject> jsonLines(const QByteArray& out) {
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty()) objects.append(QJsonDocument::fromJson(line).object());
    return objects;
}

// Forty lines of a tale, long enough for several pages of the box below, with words of
// their own on some lines so that the index entries differ from page to page.
QStringList taleLines() {
    QStringList lines;
    for (int i = 1; i <= 40; ++i)
        lines << S("Line %1 of the cat's tale, caf\u00e9 au lait%2.")
                     .arg(i)
                     .arg(i % 7 == 0 ? S(" and a heron") : QString());
    return lines;
}

} // namespace

TEST(ToolsReadAsOpened, EveryKindOfBookGivesTheReadersTextPagesAndEntries) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bookDir = root.path() + S("/Reader/books/");
    ASSERT_TRUE(QDir().mkpath(bookDir));
    const QStringList lines = taleLines();

    // The same tale as each kind of book, in the book directory so that the open command
    // asks nothing: Windows-1252 text with runs of blank lines, RTF, markup and EPUB.
    QByteArray plain, rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\f0 ";
    QByteArray html = "<!DOCTYPE html>\n<html><body>\n";
    std::vector<QByteArray> chapters(4);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        plain += lines[i].toLatin1() + (i % 5 == 4 ? "\n\n\n" : "\n");
        rtf += lines[i].toUtf8().replace("\xc3\xa9", "\\'e9") + "\\par\n";
        html += "<p>" + lines[i].toUtf8() + " <b>&amp;</b></p>\n\n";
        chapters[i / 10] += "<p>" + lines[i].toUtf8() + "</p>";
    }
    rtf += "}";
    html += "</body></html>\n";
    const QString epub = bookDir + S("novel.epub");
    ASSERT_EQ(writeZip(epub, simpleEpub(chapters, "<dc:title>The Tale</dc:title>")), QString());
    const QStringList books = {
        writeIn(root, S("Reader/books/plain.txt"), plain),
        writeIn(root, S("Reader/books/rich.rtf"), rtf),
        writeIn(root, S("Reader/books/page.html"), html),
        epub,
    };

    QFont font(S("DejaVu Sans"));
    font.setPointSizeF(10);
    PageBox box;
    box.setFont(font);
    box.resize(300, 200);
    const QStringList boxArguments = {S("--width"), S("300"),         S("--height"), S("200"),
                                      S("--font"),  S("DejaVu Sans"), S("--size"),   S("10")};
    const QStringList words = {S("cat"), S("heron"), S("caf\u00e9"), S("zebra")};

    for (const QString& book : books) {
        SCOPED_TRACE(book.toStdString());
        FakeHost host;
        host.readerState.BookDir = bookDir;
        ChosenBook steps(host.readerState, book);
        OpenAndLoadABook(host, steps);
        ASSERT_TRUE(host.scripted.done());
        ASSERT_TRUE(host.readerState.BookIsOpen);
        const QString text = steps.text();
        // The book was read as its kind, not as raw bytes: no tag, no RTF control word.
        EXPECT_TRUE(text.contains(S("Line 40 of the cat's tale, caf\u00e9 au lait.")));
        EXPECT_FALSE(text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('\\')));

        const ToolRun printed = run(FOLVANE_TEXT_TOOL, {book});
        EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
        EXPECT_EQ(printed.out, text.toUtf8());

        const QStringList pages = cutPages(box, text);
        ASSERT_GT(pages.size(), 2);
        const ToolRun cut = run(FOLVANE_PAGES_TOOL, QStringList{book} + boxArguments);
        ASSERT_EQ(cut.status, 0) << cut.err.toStdString();
        const QList<QJsonObject> pageLines = jsonLines(cut.out);
        ASSERT_EQ(pageLines.size(), pages.size() + 1);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            EXPECT_EQ(pageLines[i].value(S("page")).toInt(), i + 1);
            EXPECT_EQ(pageLines[i].value(S("text")).toString(), pages[i]) << "page " << i + 1;
        }
        EXPECT_EQ(pageLines.last().value(S("pages")).toInt(), pages.size());
        EXPECT_EQ(pageLines.last().value(S("lines_per_page")).toInt(),
                  pageFrameOf(box).linesPerPage);

        ReaderState cutBook;
        cutBook.Pages.assign(pages.cbegin(), pages.cend());
        cutBook.PageCount = static_cast<int>(pages.size());
        PageSearch search;
        const ToolRun indexed = run(FOLVANE_INDEX_TOOL, QStringList{book} + boxArguments + words);
        ASSERT_EQ(indexed.status, 0) << indexed.err.toStdString();
        const QList<QJsonObject> entries = jsonLines(indexed.out);
        ASSERT_EQ(entries.size(), words.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            const std::vector<int> hits = search.pagesContaining(cutBook, words[i]).pages;
            EXPECT_EQ(entries[i].value(S("word")).toString(), words[i]);
            if (hits.empty())
                EXPECT_EQ(entries[i].value(S("count")).toInt(-1), 0) << words[i].toStdString();
            else
                EXPECT_EQ(entries[i].value(S("entry")).toString(), entryText(words[i], hits));
        }
    }
    // The tools converted in folders of their own: the book directory holds what the reader's
    // open command put there and nothing else.
    EXPECT_EQ(QDir(bookDir).entryList(QDir::Files, QDir::Name),
              QStringList({S("novel.epub"), S("novel.txt"), S("page.html"), S("page.txt"),
                           S("plain.txt"), S("rich.rtf")}));
}
