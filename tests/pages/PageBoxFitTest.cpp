#include "support/PagesTestSupport.h"
#include "formats/RichTextControl.h"
#include "pages/Paginator.h"
#include "platform/PageBox.h"
#include "platform/TextMeasurer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Height of the box's text from the top of its first line to the bottom of its last,
// margins included, in pixels.
qreal contentHeight(PageBox& box) {
    QTextDocument* doc = box.document();
    qreal height = doc->documentMargin(); // the margin above the first line
    for (QTextBlock b = doc->firstBlock(); b.isValid(); b = b.next())
        height += doc->documentLayout()->blockBoundingRect(b).height(); // last one: + margin
    return height;
}

// Every page of a real book, cut for a page box and then shown in that box, takes the
// lines the measurer counted and stays inside the box.
TEST(PageBoxFit, EveryPageOfABookFitsItsBox) {
    const QString path = QStringLiteral(FOLVANE_SHARED_DIR "/books/swanns-way.txt");
    RichTextControl rtf;
    if (!rtf.loadFile(path, BookLoadType::PlainText))
        GTEST_SKIP() << "swanns-way.txt is not in the shared books folder";

    PageBox box;
    const QFont font = dejaVuSans(11);
    box.setFont(font);
    box.resize(420, 640);
    box.show();
    const TextMeasurer measurer(box.measureConfig());
    const int lines = linesPerPage(box.height(), measurer.lineSpacing());
    ASSERT_GE(lines, 2);

    Paginator paginator(measurer, lines, pageNumberIndent(font, box.width()));
    paginator.start(rtf.text());
    QString page;
    int pages = 0;
    while (paginator.nextPage(page)) {
        ++pages;
        box.setText(page);
        const int counted = measurer.lineCount(page);
        ASSERT_EQ(box.displayLineCount(), counted) << "page " << pages;
        // A page holds at most its lines, an empty line, the body's own break, a
        // blank line and the number line.
        ASSERT_LE(counted, lines + 3) << "page " << pages;
        ASSERT_LE(contentHeight(box), box.textAreaHeight()) << "page " << pages << " spills";
    }
    EXPECT_GT(pages, 100);
}

} // namespace
