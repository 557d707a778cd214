// "Show the book's own look" through the real window: a FictionBook opens with its look on,
// its pages cut and shown with it; the page menu turns it off and on again, the text on show
// staying on show; the choice is kept for the book in the settings file over a restart. An
// RTF book opens without its look. Off, the pages are those of the bare text, bit for bit.
#include "ReaderFixture.h"

#include "pages/PageFrame.h"
#include "pages/PageLook.h"
#include "pages/PaginationRun.h"
#include "shelf/BookListForm.h"

#include <QMenu>
#include <QTextBlock>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

// A FictionBook of chapters with titles, emphasis and a poem.
QByteArray fictionBook() {
    QByteArray fb2 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FictionBook xmlns=\""
                     "http://www.gribuser.ru/xml/fictionbook/2.0\"><body>\n";
    for (int chapter = 1; chapter <= 12; ++chapter) {
        fb2 += "<section><title><p>Chapter " + QByteArray::number(chapter) + "</p></title>\n";
        for (int p = 1; p <= 12; ++p)
            fb2 += "<p>Paragraph " + QByteArray::number(p) + " of chapter " +
                   QByteArray::number(chapter) +
                   ", where <emphasis>the heron</emphasis> waits by the water and the reeds "
                   "bend in a wind that comes up the river every evening.</p>\n";
        fb2 += "<poem><stanza><v>A line of verse</v><v>and another one</v></stanza></poem>\n";
        fb2 += "</section>\n";
    }
    return fb2 + "</body></FictionBook>\n";
}

} // namespace

class OwnLook : public ReaderFixture {
  protected:
    QString book;

    void openBookFile() {
        prompts.expectOpenFile(book, BrowseFileFilter);
        whenVisible(S("BookListForm"), [](QWidget* f) { click(f, "TitleButton2"); });
        w->toolbarClick(S("open"));
        ASSERT_TRUE(prompts.done());
        ASSERT_TRUE(state.BookIsOpen);
        ASSERT_FALSE(pagination()->isRunning());
    }
    QAction* choice() const { return w->findChild<QAction*>(S("OwnLookCommand")); }
    QStringList pages() const {
        QStringList out;
        for (int i = 0; i < state.PageCount; ++i)
            out << state.Pages[static_cast<size_t>(i)];
        return out;
    }
    // The pages of the bare text for the window's page boxes.
    QStringList barePages() const { return cutPages(*spread()->page(2), w->rtfPage().text()); }
    QString settingsFile() const { return path(S("Folvane.ini")); }
};

TEST_F(OwnLook, TheChoiceCutsAnewKeepsThePlaceAndIsKeptPerBook) {
    ASSERT_TRUE(start());
    w->SetDisplayFont(S("DejaVu Sans"), 10);
    book = state.BookDir + S("tale.fb2");
    writeBytes(book, fictionBook());
    openBookFile();

    // On by default for a FictionBook: in the page menu, checked, its key given.
    QAction* look = choice();
    ASSERT_NE(look, nullptr);
    auto* menu = w->findChild<QMenu*>(S("PageMenu"));
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->actions().contains(look));
    EXPECT_EQ(look->text(), S("Show the book's own look"));
    EXPECT_FALSE(look->shortcut().isEmpty());
    EXPECT_TRUE(look->isEnabled());
    EXPECT_TRUE(look->isChecked());
    ASSERT_NE(spread()->pageLook(), nullptr);
    const QStringList looked = pages();
    const QStringList bare = barePages();
    ASSERT_GT(bare.size(), 10);
    // (The titles are taller; whether a page then holds fewer lines depends on the room left.)
    // The first page shows the first title larger and bold.
    spread()->DisplayPages(1);
    PageBox* left = spread()->page(0);
    EXPECT_TRUE(left->hasLook());
    bool bigTitle = false;
    for (QTextBlock b = left->document()->firstBlock(); b.isValid(); b = b.next()) {
        if (!b.text().startsWith(S("Chapter 1"))) continue;
        const QTextCharFormat f = b.begin().fragment().charFormat();
        bigTitle = f.fontWeight() == QFont::Bold && f.fontPointSize() > 10;
    }
    EXPECT_TRUE(bigTitle);

    // Off: the bare pages, bit for bit, with the text that was on show still on show.
    const int middle = (state.PageCount / 2) | 1;
    spread()->DisplayPages(middle);
    const qint64 pos = state.PageStarts[static_cast<size_t>(middle) - 1] + 1;
    look->trigger();
    ASSERT_FALSE(pagination()->isRunning());
    EXPECT_FALSE(look->isChecked());
    EXPECT_EQ(spread()->pageLook(), nullptr);
    EXPECT_FALSE(spread()->page(0)->hasLook());
    EXPECT_EQ(pages(), bare);
    const auto holds = [&](qint64 at) {
        const int l = state.CurrentPage;
        const qint64 end = l + 1 < state.PageCount ? state.PageStarts[static_cast<size_t>(l) + 1]
                                                   : w->rtfPage().text().size();
        return state.PageStarts[static_cast<size_t>(l) - 1] <= at && at < end;
    };
    EXPECT_TRUE(holds(pos));
    const QString line = S("own look \"%1\" = off").arg(state.CurrentBookPath);
    EXPECT_TRUE(fileLines(settingsFile()).contains(line));

    // Kept over a restart: the book opens without its look.
    prompts.expectAsk(S("Quit now?"), true);
    w->toolbarClick(S("quit"));
    ASSERT_EQ(ended, 1);
    w.reset();
    ASSERT_TRUE(start());
    w->SetDisplayFont(S("DejaVu Sans"), 10);
    openBookFile();
    EXPECT_FALSE(choice()->isChecked());
    EXPECT_EQ(pages(), bare);

    // On again, by its key: the pages with the look, the place kept.
    spread()->DisplayPages(middle);
    const qint64 again = state.PageStarts[static_cast<size_t>(middle) - 1] + 1;
    QTest::keySequence(w.get(), choice()->shortcut());
    ASSERT_FALSE(pagination()->isRunning());
    EXPECT_TRUE(choice()->isChecked());
    EXPECT_EQ(pages(), looked);
    EXPECT_TRUE(holds(again));
    EXPECT_TRUE(fileLines(settingsFile()).contains(S("own look \"%1\" = on").arg(state.CurrentBookPath)));
}

TEST_F(OwnLook, AnRtfBookOpensWithoutItsLook) {
    ASSERT_TRUE(start());
    w->SetDisplayFont(S("DejaVu Sans"), 10);
    book = state.BookDir + S("rich.rtf");
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times;}}\\f0 ";
    for (int i = 0; i < 400; ++i)
        rtf += "\\pard\\qc\\b Title " + QByteArray::number(i) + "\\b0\\par\n\\pard Text of the "
               "paragraph, with \\i some words\\i0  in italic, long enough to wrap.\\par\n";
    writeBytes(book, rtf + "}");
    openBookFile();
    ASSERT_FALSE(w->rtfPage().look().empty());
    EXPECT_FALSE(choice()->isChecked());
    EXPECT_EQ(spread()->pageLook(), nullptr);
    EXPECT_EQ(pages(), barePages());
    choice()->trigger();
    EXPECT_TRUE(choice()->isChecked());
    EXPECT_NE(spread()->pageLook(), nullptr);
}
