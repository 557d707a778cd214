#include "ReaderFixture.h"

#include "formats/TextDecoding.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <cmath>

class FontAndBookmark : public ReaderFixture {
  protected:
    // Book.prf with one listed book, BK0.PRF as the reader creates it.
    void listBook(const QString& bookPath, const QByteArray& fontLines) {
        writeBytes(path(QStringLiteral("Book.prf")),
                   fontLines +
                       QStringLiteral("Books in list:\r\n%1-792ff-BK0.PRF-792ff-The Book\r\n"
                                      "End of book list.\r\n")
                           .arg(bookPath)
                           .toUtf8());
        writeBytes(path(QStringLiteral("BK0.PRF")),
                   "Title = The Book\r\nAuthor = \r\nPath = x\r\nPreference File = BK0.PRF\r\n"
                   "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
                   "Index words:\r\nIndex End:\r\n");
    }
    void openListed(int row = 0) {
        whenVisible(QStringLiteral("BookListForm"), [row](QWidget* f) {
            auto* list = f->findChild<QListWidget*>(QStringLiteral("BookList"));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->item(row)).center());
            QTest::mouseClick(f->findChild<QPushButton*>(QStringLiteral("TitleButton0")),
                              Qt::LeftButton);
        });
        w->toolbarClick(QStringLiteral("open"));
    }
    qint64 lengthUpTo(int page) const {
        qint64 n = 0;
        for (int i = 0; i < page; ++i)
            n += state.Pages[i].size();
        return n;
    }
};

TEST_F(FontAndBookmark, BookmarkBringsTheSpreadBackAndSurvivesAFontChange) {
    const QString shared = QStringLiteral(FOLVANE_SHARED_DIR "/books/war-and-peace.txt");
    if (!QFile::exists(shared))
        GTEST_SKIP() << "the shared books are not here: " << shared.toStdString();
    // The opening of the book keeps the test quick.
    const auto text = decodePlainBook(readBytes(shared).left(200000));
    ASSERT_TRUE(text.has_value());
    const QString book = path(QStringLiteral("wp.txt"));
    writeBytes(book, text->toUtf8());
    listBook(book, "Font = DejaVu Sans\r\nFont size =10\r\n");
    ASSERT_TRUE(start());
    w->showNormal();
    QApplication::processEvents();

    openListed();
    ASSERT_GT(state.PageCount, 8);
    spread()->DisplayPages(5);
    const QString page5 = state.Pages[4];
    w->toolbarClick(QStringLiteral("bookmark"));
    EXPECT_EQ(fileLines(path(QStringLiteral("BK0.PRF")))[6],
              QStringLiteral("BookMark = %1").arg(lengthUpTo(5)));
    EXPECT_EQ(state.CurrentPage, 5); // placing it changes nothing on show

    prompts.expectAsk(QStringLiteral("Close the current book?"), true);
    w->toolbarClick(QStringLiteral("close"));
    openListed();
    EXPECT_EQ(state.CurrentPage, 5);
    EXPECT_EQ(pageText(0), page5);

    // A new font cuts the book anew and lands near the same text.
    prompts.expectFont(QStringLiteral("DejaVu Sans"), 12);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(prompts.lastFontSizeIn, 10);
    EXPECT_EQ(w->displayFontSize(), 12);
    EXPECT_EQ(fileLines(path(QStringLiteral("Book.prf")))[1], QStringLiteral("Font size =12"));
    const int left = state.CurrentPage;
    EXPECT_EQ(left % 2, 1);
    EXPECT_GT(left, 5); // larger letters, more pages before the same place
    // The last line of the old page 5 stands on the new spread or next to it.
    const QString oldBody = page5.left(page5.lastIndexOf(QStringLiteral("\r\n\r\n")));
    QString lastLine;
    for (const QString& line : oldBody.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty()) lastLine = line.trimmed().right(25);
    ASSERT_FALSE(lastLine.trimmed().isEmpty());
    QString around;
    for (int p = std::max(1, left - 1); p <= std::min(state.PageCount, left + 2); ++p)
        around += state.Pages[p - 1];
    EXPECT_TRUE(around.contains(lastLine)) << lastLine.toStdString();
}

TEST_F(FontAndBookmark, FontChangeRules) {
    // LF line ends: any rewrite would turn them into CR LF.
    const QByteArray prf =
        "Font = DejaVu Sans\nFont size =10\nkept line\nBooks in list:\nEnd of book list.\n";
    writeBytes(path(QStringLiteral("Book.prf")), prf);
    ASSERT_TRUE(start());
    EXPECT_EQ(w->displayFontName(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(w->displayFontSize(), 10);

    struct Case {
        const char* what;
        QString name;
        double size;
        bool accepted;
    };
    const Case unchanged[] = {
        {"cancelled", QStringLiteral("DejaVu Serif"), 14, false},
        {"same name and size", QStringLiteral("DejaVu Sans"), 10, true},
        {"a size that rounds to 0", QStringLiteral("DejaVu Serif"), 0.4, true},
    };
    for (const Case& c : unchanged) {
        SCOPED_TRACE(c.what);
        prompts.expectFont(c.name, c.size, c.accepted);
        w->toolbarClick(QStringLiteral("changefont"));
        EXPECT_EQ(readBytes(path(QStringLiteral("Book.prf"))), prf);
        EXPECT_EQ(w->displayFontName(), QStringLiteral("DejaVu Sans"));
        EXPECT_EQ(w->displayFontSize(), 10);
    }
    // The dialog opens on the display font each time, not on what it was last left with.
    EXPECT_EQ(prompts.lastFontNameIn, QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(prompts.lastFontSizeIn, 10);

    // With no book open a change is applied and saved, and nothing is cut.
    prompts.expectFont(QStringLiteral("DejaVu Sans"), 10.5);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(w->displayFontSize(), 10.5);
    EXPECT_EQ(spread()->page(2)->font().pointSizeF(), 10.5);
    EXPECT_EQ(state.PageCount, 0);
    EXPECT_EQ(fileLines(path(QStringLiteral("Book.prf"))),
              QStringList({QStringLiteral("Font = DejaVu Sans"), QStringLiteral("Font size =10.5"),
                           QStringLiteral("kept line"), QStringLiteral("Books in list:"),
                           QStringLiteral("End of book list.")}));
}

// A font so large that a page box holds not even one line and the page number is refused in
// plain words, and the font stays; the same font at a size that fits is taken.
TEST_F(FontAndBookmark, AFontTooLargeForThePagesIsRefused) {
    const QByteArray prf = "Font = DejaVu Sans\nFont size =10\nBooks in list:\nEnd of book list.\n";
    writeBytes(path(QStringLiteral("Book.prf")), prf);
    ASSERT_TRUE(start());
    const int height = spread()->page(0)->height();
    ASSERT_GT(height, 0);
    // Five lines (head, one line, the empty line after it, the blank and the number) of a
    // DejaVu Sans line, which is about 1.17 em, cannot stand in the box at this size.
    const double tooLarge = std::ceil(height / 5.0 / 1.1 * 0.75) + 1;
    prompts.expectFont(QStringLiteral("DejaVu Sans"), tooLarge);
    prompts.expectMessage(QStringLiteral("The font DejaVu Sans at ") + QString::number(tooLarge) +
                          QStringLiteral(" points is too large for the pages: a page would not "
                                         "hold even one line and its page number. The font "
                                         "stays as it was."));
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(w->displayFontSize(), 10);
    EXPECT_EQ(spread()->page(0)->font().pointSizeF(), 10);
    EXPECT_EQ(readBytes(path(QStringLiteral("Book.prf"))), prf);

    prompts.expectFont(QStringLiteral("DejaVu Sans"), 12);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(w->displayFontSize(), 12);
}

TEST_F(FontAndBookmark, TheFontDialogOpensOnTheDisplayFont) {
    ASSERT_TRUE(start());
    // First use, with the design font.
    prompts.expectFont(QString(), 0, false);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(prompts.lastFontNameIn, QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(prompts.lastFontSizeIn, 8.25);
    // Left last on a name that was not taken (a size that rounds to 0), it opens on the
    // display font again.
    prompts.expectFont(QStringLiteral("DejaVu Serif"), 0.2);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(w->displayFontName(), QStringLiteral("MS Sans Serif"));
    prompts.expectFont(QString(), 0, false);
    w->toolbarClick(QStringLiteral("changefont"));
    EXPECT_EQ(prompts.lastFontNameIn, QStringLiteral("MS Sans Serif"));
}

TEST_F(FontAndBookmark, UnusableFontLinesStartWithTheDesignFont) {
    const QByteArray cases[] = {
        "Font = Default\r\nFont size = Default\r\nBooks in list:\r\nEnd of book list.\r\n",
        "Font = Times\r\nFont size =big\r\nBooks in list:\r\nEnd of book list.\r\n",
        "Books in list:\r\nEnd of book list.\r\n",
    };
    for (const QByteArray& prf : cases) {
        SCOPED_TRACE(prf.toStdString());
        writeBytes(path(QStringLiteral("Book.prf")), prf);
        ASSERT_TRUE(start());
        EXPECT_EQ(w->displayFontName(), QStringLiteral("MS Sans Serif"));
        EXPECT_EQ(w->displayFontSize(), 8.25);
        w->close();
        const QStringList lines = fileLines(path(QStringLiteral("Book.prf")));
        ASSERT_GE(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("Font = MS Sans Serif"));
        EXPECT_EQ(lines[1], QStringLiteral("Font size =8.25"));
        EXPECT_EQ(lines.mid(lines.size() - 2), QStringList({QStringLiteral("Books in list:"),
                                                            QStringLiteral("End of book list.")}));
        w.reset();
    }
}

TEST_F(FontAndBookmark, BookmarkNeedsTheBooksOwnFile) {
    const QString book = path(QStringLiteral("b.txt"));
    writeBytes(book, numberedLines(300).toUtf8());
    listBook(book, "Font = DejaVu Sans\r\nFont size =10\r\n");
    ASSERT_TRUE(start());
    openListed();
    ASSERT_GT(state.PageCount, 2);
    QFile::remove(path(QStringLiteral("BK0.PRF")));
    prompts.expectMessage(QStringLiteral("Please add this book back to your reading list first."));
    w->toolbarClick(QStringLiteral("bookmark"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("BK0.PRF"))));
}

TEST_F(FontAndBookmark, SaveThatCannotWriteTellsTheReaderAndStillEnds) {
    ASSERT_TRUE(start());
    const QByteArray before = readBytes(path(QStringLiteral("Book.prf")));
    // The scratch file cannot be created where a directory of its name stands.
    QDir(dir.path()).mkdir(QStringLiteral("temp.tmp"));
    prompts.expectMessage(QStringLiteral("The window layout could not be saved.\rThe file ") +
                          path(QStringLiteral("LayOut.prf")) +
                          QStringLiteral(" could not be written: Is a directory."));
    prompts.expectMessage(QStringLiteral("The display font could not be saved.\rThe file ") +
                          path(QStringLiteral("Book.prf")) +
                          QStringLiteral(" could not be written: Is a directory."));
    w->close();
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(readBytes(path(QStringLiteral("Book.prf"))), before);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("LayOut.prf"))));
}
