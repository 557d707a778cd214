// What a page box draws under its text: each mark on every line it runs over, found again
// under the pointer, its note as the tooltip; and the text positions of its selection.
#include "platform/PageBox.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QToolTip>
#include <gtest/gtest.h>

TEST(PageBoxMarks, DrawnUnderTheTextOfEveryLineTheyRunOver) {
    PageBox box;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(11);
    box.setFont(font);
    box.resize(320, 200);
    const QString text = QStringLiteral("\r\nOne two three\r\nfour five\r\n\r\n    1");
    box.setText(text);
    // Every text position comes back from its place in the document (CR LF is one there).
    for (int p = 0; p <= text.size(); ++p) {
        if (p > 0 && text.at(p - 1) == QLatin1Char('\r')) continue; // inside a CR LF
        EXPECT_EQ(box.textPosition(box.documentPosition(p)), p) << p;
    }
    const int from = static_cast<int>(text.indexOf(QLatin1String("two")));
    const int to = static_cast<int>(text.indexOf(QLatin1String(" five")));
    const QColor fill(0xfb, 0xec, 0x7a);
    box.setMarks({{from, to, fill, QStringLiteral("a note")}});
    box.show();
    QApplication::processEvents();

    const std::vector<QRectF> rects = box.markRects(0);
    ASSERT_EQ(rects.size(), 2u); // "two three" and "four"
    EXPECT_LT(rects[0].bottom(), rects[1].bottom());
    EXPECT_GT(rects[0].width(), rects[1].width());
    EXPECT_EQ(box.markAt(rects[1].center().toPoint()), 0);
    EXPECT_EQ(box.markAt(QPoint(static_cast<int>(rects[1].right()) + 40,
                                static_cast<int>(rects[1].center().y()))),
              -1);

    // Its ground is drawn: the fill inside it (where no letter is), the paper beside it.
    const QImage shot = box.viewport()->grab().toImage();
    const QPoint inside = rects[0].topLeft().toPoint() + QPoint(1, 1);
    EXPECT_EQ(QColor(shot.pixel(inside)), fill);
    const QPoint beside(static_cast<int>(rects[1].right()) + 40, static_cast<int>(rects[1].top()) + 1);
    EXPECT_EQ(QColor(shot.pixel(beside)), QColor(Qt::white));

    // Its note is the tooltip over it; none beside it.
    QHelpEvent over(QEvent::ToolTip, rects[0].center().toPoint(),
                    box.viewport()->mapToGlobal(rects[0].center().toPoint()));
    QApplication::sendEvent(box.viewport(), &over);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("a note"));

    // The selection as text positions.
    box.selectText(from, to);
    EXPECT_EQ(box.selectedRange(), (std::pair<int, int>{from, to}));
    box.clearSelection();
    EXPECT_EQ(box.selectedRange(), (std::pair<int, int>{0, 0}));
    box.setMarks({});
    EXPECT_TRUE(box.markRects(0).empty());
}
