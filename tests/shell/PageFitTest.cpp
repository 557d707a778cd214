// Every page of a real book, cut for the page boxes of a window and then set into such a
// box, shows its page number whole, with nothing scrolled: for several fonts and sizes and
// for windows from the least size to a large screen.
#include "formats/RichTextControl.h"
#include "pages/PageFrame.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"
#include "shell/Geometry.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

struct WindowSize {
    const char* what;
    int width, height; // inner size in pixels
};

// Where the page number of the page on show lies, in the box's visible area.
QRect numberLineRect(PageBox& box) {
    QTextCursor end(box.document());
    end.movePosition(QTextCursor::End);
    return box.cursorRect(end);
}

TEST(PageFit, EveryPageShowsItsNumberWhole) {
    const QString path = QStringLiteral(FOLVANE_SHARED_DIR "/books/swanns-way.txt");
    RichTextControl rtf;
    if (!rtf.loadFile(path, BookLoadType::PlainText))
        GTEST_SKIP() << "swanns-way.txt is not in the shared books folder (" << path.toStdString()
                     << ")";
    // The opening of the book, its front matter and first chapters, hundreds of pages in
    // every one of the sixty cases, keeps the test quick.
    const QString text = rtf.text().left(200000);

    const WindowSize windows[] = {
        {"least size", pixelsAtLeast(MinOuterWidth), pixelsAtLeast(MinOuterHeight)},
        {"normal", 618, 432},
        {"900x700", 900, 700},
        {"1280x1024", 1280, 1024},
    };
    const char* families[] = {"DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"};
    const double sizes[] = {8, 10, 11, 14, 20};

    for (const WindowSize& win : windows) {
        const MainLayout layout =
            computeLayout(toTwips(win.width), toTwips(win.height), ControlSizes{});
        const QRect pageRect = toPixels(layout.page0);
        for (const char* family : families) {
            for (const double points : sizes) {
                SCOPED_TRACE(testing::Message() << win.what << ", " << family << " " << points);
                QFont font(QString::fromLatin1(family));
                font.setPointSizeF(points);
                PageBox box;
                box.setFont(font);
                box.setGeometry(pageRect);
                box.show();
                const PageFrame frame = pageFrameOf(box);
                const TextMeasurer measurer(frame.layout);
                const int lines = frame.linesPerPage;
                // A box too low for one line of text between the head and the number
                // cannot show a numbered page; the run still makes progress there.
                if (lines < 2) continue;

                Paginator paginator = paginatorFor(measurer, frame);
                paginator.start(text);
                QString page;
                int pages = 0;
                while (paginator.nextPage(page)) {
                    ++pages;
                    box.setText(page);
                    const QRect number = numberLineRect(box);
                    ASSERT_EQ(box.document()->lastBlock().text().trimmed(), QString::number(pages));
                    ASSERT_EQ(box.verticalScrollBar()->value(), 0) << "page " << pages;
                    ASSERT_GE(number.top(), 0) << "page " << pages;
                    ASSERT_LE(number.bottom(), box.viewport()->height() - 1)
                        << "page " << pages << " of a box " << box.viewport()->height()
                        << " px high, " << lines << " lines";
                }
                EXPECT_GT(pages, 10);
            }
        }
    }
}

} // namespace
