// "Read markup books as web pages", through the window: the page menu's choice converts the
// open markup book anew and shows it at the place that was on show, the choice is kept in
// the settings file, and turning it off brings the tag rule back.
#include "ReaderFixture.h"

#include "formats/MarkupConversion.h"

#include <QAction>
#include <QMenu>
#include <QRegularExpression>

namespace {
QString S(const char* text) {
    return QString::fromUtf8(text);
}

// The number of the first "Paragraph N" on the page.
int firstParagraph(const QString& page) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Paragraph (\\d+)")).match(page);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}
} // namespace

class WebPageMarkup : public ReaderFixture {
  protected:
    void TearDown() override {
        setMarkupReading(MarkupReading::TagRule); // whatever happened, no later test reads so
        ReaderFixture::TearDown();
    }
    bool waitForCut() {
        return QTest::qWaitFor([&] { return state.BookIsOpen && !pagination()->isRunning(); },
                               10000);
    }
    QString settingsText() const { return QString::fromUtf8(readBytes(path(S("Folvane.ini")))); }
};

TEST_F(WebPageMarkup, TheChoiceConvertsTheOpenBookAnewAtThePlaceOnShow) {
    QDir(dir.path()).mkdir(S("books"));
    const QString book = path(S("books/page.html"));
    QByteArray html = "<!DOCTYPE html>\n<html><head><style>p { color: red }</style></head>"
                      "<body>\n";
    for (int i = 1; i <= 400; ++i)
        html += "<p>Paragraph " + QByteArray::number(i) + " &amp; more.<br>Its second line</p>\n";
    html += "</body></html>\n";
    writeBytes(book, html);
    writeBookList({{book, S("Page")}});
    ASSERT_TRUE(start());
    QAction* choice = w->commandAction(ReaderCommand::WebPageMarkup);
    ASSERT_NE(choice, nullptr);
    EXPECT_TRUE(choice->isCheckable());
    EXPECT_FALSE(choice->isChecked());
    QMenu* choices = w->pageMenu()->findChild<QMenu*>(S("ReadingChoicesMenu"));
    ASSERT_NE(choices, nullptr);
    EXPECT_TRUE(choices->actions().contains(choice));

    w->OpenBookFromOutside(book);
    ASSERT_TRUE(waitForCut());
    // The tag rule: the style's text stays, the reference is not decoded.
    EXPECT_TRUE(pageText(0).contains(S("p { color: red }")));
    EXPECT_TRUE(pageText(0).contains(S("Paragraph 1 &amp; more.Its second line")));
    for (int i = 0; i < 15; ++i)
        spread()->turnSpread(true);
    const int shown = firstParagraph(pageText(0));
    ASSERT_GT(shown, 20);

    choice->trigger();
    ASSERT_TRUE(waitForCut());
    EXPECT_TRUE(choice->isChecked());
    EXPECT_EQ(markupReading(), MarkupReading::WebPage);
    EXPECT_TRUE(settingsText().contains(S("Read markup books as web pages = on")));
    // The same place, read as a web page: the paragraph that began the spread is on show.
    const QString page = pageText(0) + pageText(1);
    EXPECT_TRUE(
        page.contains(S("Paragraph ") + QString::number(shown) + S(" & more.\r\nIts second line")))
        << page.toStdString();
    EXPECT_FALSE(page.contains(S("&amp;")));
    EXPECT_EQ(state.CurrentBookPath, path(S("books/page.txt")));
    EXPECT_TRUE(QString::fromUtf8(readBytes(path(S("books/page.txt"))))
                    .startsWith(S("Paragraph 1 & more.\r\nIts second line\r\n\r\n")));

    // Off again: the tag rule, and the file forgets the choice. The spread on show holds the
    // first character that was on show, which began the spread read as a web page.
    const int webShown = firstParagraph(pageText(0));
    choice->trigger();
    ASSERT_TRUE(waitForCut());
    EXPECT_FALSE(choice->isChecked());
    EXPECT_EQ(markupReading(), MarkupReading::TagRule);
    EXPECT_FALSE(settingsText().contains(S("web pages")));
    const QString back = pageText(0) + pageText(1);
    EXPECT_TRUE(back.contains(S("Paragraph ") + QString::number(webShown) + S(" &amp; more.")))
        << webShown << " " << back.toStdString();
}

// A reader who chose it finds it chosen at the next start, and a plain book is not touched by
// the choice.
TEST_F(WebPageMarkup, TheChoiceIsKeptAndLeavesOtherBooksAlone) {
    writeBytes(path(S("Folvane.ini")), "Read markup books as web pages = on\r\n");
    ASSERT_TRUE(start());
    EXPECT_TRUE(w->commandAction(ReaderCommand::WebPageMarkup)->isChecked());
    EXPECT_EQ(markupReading(), MarkupReading::WebPage);
    QDir(dir.path()).mkdir(S("books"));
    const QString book = path(S("books/plain.txt"));
    writeBytes(book, "Plain &amp; <b>text</b>\r\n");
    writeBookList({{book, S("Plain")}});
    w->OpenBookFromOutside(book);
    ASSERT_TRUE(waitForCut());
    w->commandAction(ReaderCommand::WebPageMarkup)->trigger();
    EXPECT_EQ(markupReading(), MarkupReading::TagRule);
    EXPECT_TRUE(pageText(0).contains(S("Plain &amp; <b>text</b>")));
    EXPECT_EQ(state.CurrentBookPath, book);
}
