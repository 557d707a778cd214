// The command-line tools read every kind of book as the open command does: folvane-text
// prints the text the reader holds once the book is open, folvane-pages the pages the reader
// shows for the same font and page box, and folvane-index the entries the reader's index
// gives on those pages. Each book is opened by the reader's own open command from its book
// directory, and each tool is run on the same file. A book the reader shows with its own look
// (EPUB, FictionBook, Kindle) is cut by the tools with --look, and folvane-text --look prints
// the look the reader holds.
#include "ReaderFixture.h"

#include "index/IndexEntries.h"
#include "index/PageSearch.h"
#include "formats/BookFormats.h"
#include "open/PathRoutines.h"
#include "pages/PageLook.h"
#include "pages/Paginator.h"
#include "shelf/BookListForm.h"
#include "support/EpubMaker.h"
#include "support/MobiMaker.h"
#include "support/ToolRun.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QList<QJsonObject> jsonLines(const QByteArray& out) {
    QList<QJsonObject> objects;
    for (const QByteArray& line : out.split('\n'))
        if (!line.isEmpty()) objects.append(QJsonDocument::fromJson(line).object());
    return objects;
}

// A tale long enough for several pages of any page box, with words of their own on some
// lines so that the index entries differ from page to page.
QStringList taleLines() {
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << S("Line %1 of the cat's tale, caf\u00e9 au lait%2.")
                     .arg(i)
                     .arg(i % 7 == 0 ? S(" and a heron") : QString());
    return lines;
}

// The runs folvane-text --look prints, read back.
BookLook lookOfLines(const QList<QJsonObject>& lines) {
    BookLook look;
    for (const QJsonObject& o : lines) {
        const qsizetype start = o.value(S("start")).toInteger(-1);
        const qsizetype length = o.value(S("length")).toInteger(-1);
        const QString style = o.value(S("style")).toString();
        if (const auto c = characterStyleNamed(style))
            look.characters.push_back({start, length, *c});
        else if (const auto p = paragraphStyleNamed(style))
            look.paragraphs.push_back({start, length, *p});
        else
            ADD_FAILURE() << "unknown style " << style.toStdString();
    }
    return look;
}

} // namespace

TEST_F(ReaderFixture, ToolsReadEveryKindOfBookAsTheReaderOpensIt) {
    ASSERT_TRUE(start());
    w->SetDisplayFont(S("DejaVu Sans"), 10);
    const QString bookDir = state.BookDir;
    const QStringList lines = taleLines();

    // The same tale as each kind of book, in the book directory so that the open command
    // asks nothing: Windows-1252 text with runs of blank lines, RTF, markup, EPUB,
    // FictionBook and Kindle.
    QByteArray plain, rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\f0 ";
    QByteArray html = "<!DOCTYPE html>\n<html><body>\n";
    QByteArray fb2 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<FictionBook xmlns=\""
                     "http://www.gribuser.ru/xml/fictionbook/2.0\"><body><section>\n";
    std::vector<QByteArray> chapters(4);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        plain += lines[i].toLatin1() + (i % 5 == 4 ? "\n\n\n" : "\n");
        rtf += lines[i].toUtf8().replace("\xc3\xa9", "\\'e9") + "\\par\n";
        html += "<p>" + lines[i].toUtf8() + " <b>&amp;</b></p>\n\n";
        fb2 += (i % 60 == 0 ? "<subtitle>Part " + QByteArray::number(i / 60 + 1) + "</subtitle>"
                            : QByteArray()) +
               "<p>" + lines[i].toLatin1() + " <emphasis>so</emphasis></p>" +
               (i % 5 == 4 ? "<empty-line/>\n" : "\n");
        QByteArray& chapter = chapters[static_cast<size_t>(i * 4 / lines.size())];
        if (chapter.isEmpty()) chapter += "<h1>Chapter " + QByteArray::number(i + 1) + "</h1>";
        chapter += "<p>" + lines[i].toUtf8() + " <em>so</em></p>";
    }
    rtf += "}";
    html += "</body></html>\n";
    fb2 += "</section></body></FictionBook>\n";
    const QByteArray mobi = makeMobi({html, S("The Tale"), S("Ann Author")});
    const QString epub = bookDir + S("novel.epub");
    ASSERT_EQ(writeZip(epub, simpleEpub(chapters, "<dc:title>The Tale</dc:title>")), QString());
    const auto write = [&](const char* name, const QByteArray& bytes) {
        writeBytes(bookDir + S(name), bytes);
        return bookDir + S(name);
    };
    const QStringList books = {write("plain.txt", plain), write("rich.rtf", rtf),
                               write("page.html", html),  epub,
                               write("tale.fb2", fb2),    write("kindle.azw3", mobi)};
    const QStringList words = {S("cat"), S("heron"), S("caf\u00e9"), S("zebra")};

    for (const QString& book : books) {
        SCOPED_TRACE(book.toStdString());
        prompts.expectOpenFile(book, BrowseFileFilter);
        whenVisible(S("BookListForm"), [](QWidget* f) { click(f, "TitleButton2"); });
        w->toolbarClick(S("open"));
        ASSERT_TRUE(prompts.done());
        ASSERT_TRUE(state.BookIsOpen);
        const QString text = w->rtfPage().text();
        // The book was read as its kind, not as raw bytes: no tag, no RTF control word.
        EXPECT_TRUE(text.contains(S("Line 300 of the cat's tale, caf\u00e9 au lait.")));
        EXPECT_FALSE(text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('\\')));

        const ToolRun printed = runTool(FOLVANE_TEXT_TOOL, {book});
        EXPECT_EQ(printed.status, 0) << printed.err.toStdString();
        // The control holds the text as the pagination took it, its LF runs collapsed.
        EXPECT_EQ(paginationSource(QString::fromUtf8(printed.out)), text);
        // Its look too, moved with the text; the reader shows it for the kinds that keep one.
        const bool looked = OwnLookByDefault(GetFileExtension(book));
        const ToolRun runs = runTool(FOLVANE_TEXT_TOOL, {S("--look"), book});
        EXPECT_EQ(runs.status, 0) << runs.err.toStdString();
        const BookLook look = lookOfLines(jsonLines(runs.out));
        EXPECT_EQ(lookOfPaginationSource(QString::fromUtf8(printed.out), look), w->rtfPage().look());
        EXPECT_EQ(!look.empty(), looked);
        EXPECT_EQ(spread()->pageLook() != nullptr, looked);

        // The pages the reader shows, for its page box and font.
        const PageBox* box = spread()->page(0);
        QStringList boxArguments = {S("--width"),  QString::number(box->width()),
                                    S("--height"), QString::number(box->height()),
                                    S("--font"),   box->font().family(),
                                    S("--size"),   QString::number(box->font().pointSizeF())};
        if (looked) boxArguments << S("--look");
        ASSERT_GT(state.PageCount, 2);
        const ToolRun cut = runTool(FOLVANE_PAGES_TOOL, QStringList{book} + boxArguments);
        ASSERT_EQ(cut.status, 0) << cut.err.toStdString();
        const QList<QJsonObject> pageLines = jsonLines(cut.out);
        ASSERT_EQ(pageLines.size(), state.PageCount + 1);
        for (int i = 0; i < state.PageCount; ++i) {
            EXPECT_EQ(pageLines[i].value(S("page")).toInt(), i + 1);
            EXPECT_EQ(pageLines[i].value(S("text")).toString(), state.Pages[static_cast<size_t>(i)])
                << "page " << i + 1;
        }
        EXPECT_EQ(pageLines.last().value(S("pages")).toInt(), state.PageCount);
        EXPECT_EQ(pageLines.last().value(S("lines_per_page")).toInt(), state.LinesPerPage);

        PageSearch search;
        const ToolRun indexed =
            runTool(FOLVANE_INDEX_TOOL, QStringList{book} + boxArguments + words);
        ASSERT_EQ(indexed.status, 0) << indexed.err.toStdString();
        const QList<QJsonObject> entries = jsonLines(indexed.out);
        ASSERT_EQ(entries.size(), words.size());
        for (qsizetype i = 0; i < words.size(); ++i) {
            const std::vector<int> hits = search.pagesContaining(state, words[i]).pages;
            EXPECT_EQ(entries[i].value(S("word")).toString(), words[i]);
            if (hits.empty())
                EXPECT_EQ(entries[i].value(S("count")).toInt(-1), 0) << words[i].toStdString();
            else
                EXPECT_EQ(entries[i].value(S("entry")).toString(), entryText(words[i], hits));
        }
    }
    // The tools converted in folders of their own: the book directory holds what the reader's
    // open command put there (each text with the source it keeps, and the Kindle book's look)
    // and nothing else.
    EXPECT_EQ(
        QDir(bookDir).entryList(QDir::Files, QDir::Name),
        QStringList({S("kindle.azw3"), S("kindle.txt"), S("kindle.txt.look"),
                     S("kindle.txt.source"), S("novel.epub"), S("novel.txt"), S("novel.txt.look"),
                     S("novel.txt.source"), S("page.html"), S("page.txt"), S("page.txt.source"),
                     S("plain.txt"), S("rich.rtf"), S("tale.fb2"), S("tale.txt"),
                     S("tale.txt.look"), S("tale.txt.source")}));
}
