// A page box shows one page as it was cut: it never scrolls, shows no caret, keeps its
// font, hands the wheel and the paging keys on, and still selects a word on a double-click.
#include "platform/PageBox.h"

#include <QApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

QFont dejaVuSans(double points) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(points);
    return font;
}

// Far more lines than the box can show, so that a box that can scroll would.
QString longPage() {
    QString text;
    for (int i = 1; i <= 200; ++i)
        text += QStringLiteral("Line %1 of a page that is much too long\r\n").arg(i);
    return text;
}

void sendWheel(QWidget* target, int angle, Qt::KeyboardModifiers modifiers = {}) {
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, angle), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

class PageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        box.setFont(dejaVuSans(11));
        box.resize(300, 200);
        box.setText(longPage());
        box.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    // The position of the first line in the box: it moves when the box scrolls.
    int firstLineTop() {
        QTextCursor start(box.document());
        return box.cursorRect(start).top();
    }
    PageBox box;
};

TEST_F(PageBoxTest, NothingScrollsThePage) {
    const int top = firstLineTop();
    const QFont font = box.font();
    QSignalSpy turns(&box, &PageBox::wheelTurned);
    QSignalSpy keys(&box, &PageBox::pagingKey);

    sendWheel(box.viewport(), -360);
    sendWheel(box.viewport(), 240);
    for (const int key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End, Qt::Key_Space})
        QTest::keyClick(&box, static_cast<Qt::Key>(key));
    // Ctrl with the wheel or with plus and minus zooms nothing.
    sendWheel(box.viewport(), 480, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&box, Qt::Key_Minus, Qt::ControlModifier);
    // A selection dragged past the bottom edge does not pull the text up.
    QTest::mousePress(box.viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(box.viewport(), QPoint(10, box.height() + 80));
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, {}, QPoint(10, box.height() + 80));
    box.verticalScrollBar()->setValue(12); // even asked directly

    EXPECT_EQ(box.verticalScrollBar()->value(), 0);
    EXPECT_EQ(box.horizontalScrollBar()->value(), 0);
    EXPECT_EQ(firstLineTop(), top);
    EXPECT_EQ(box.font(), font);
    EXPECT_EQ(box.document()->defaultFont(), font);
    // The wheel without Ctrl was handed on: three notches forward, two back.
    ASSERT_EQ(turns.size(), 5);
    EXPECT_EQ(turns[0][0].toInt() + turns[1][0].toInt() + turns[2][0].toInt(), 3);
    EXPECT_EQ(turns[3][0].toInt() + turns[4][0].toInt(), -2);
    // So were the paging keys; Space is no paging key.
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0][0].toInt(), int(Qt::Key_PageDown));
    EXPECT_EQ(keys[2][0].toInt(), int(Qt::Key_End));
}

TEST_F(PageBoxTest, AFineWheelTurnsOnceItAddsUpToANotch) {
    QSignalSpy turns(&box, &PageBox::wheelTurned);
    for (int i = 0; i < 3; ++i)
        sendWheel(box.viewport(), -40);
    ASSERT_EQ(turns.size(), 1);
    EXPECT_EQ(turns[0][0].toInt(), 1);
    sendWheel(box.viewport(), -40);
    EXPECT_EQ(turns.size(), 1);
}

TEST_F(PageBoxTest, NoCaretInAFocusedPage) {
    box.setText(QString()); // an empty page: anything drawn on it is a caret
    box.activateWindow();
    box.setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    ASSERT_TRUE(box.hasFocus());
    const QImage image = box.viewport()->grab().toImage();
    int marked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white)) ++marked;
    EXPECT_EQ(marked, 0);
}

TEST_F(PageBoxTest, DoubleClickSelectsAWord) {
    box.setText(QStringLiteral("\r\nSwann stayed for dinner"));
    QTextCursor word(box.document());
    word.movePosition(QTextCursor::NextBlock);
    word.movePosition(QTextCursor::NextWord); // inside "stayed"
    word.movePosition(QTextCursor::Right);
    const QPoint at = box.cursorRect(word).center();
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(box.textCursor().selectedText(), QStringLiteral("stayed"));

    // The same page put on show again (a re-cut shows the first spread twice) has lost
    // the selection, as a page set anew does.
    box.setText(QStringLiteral("\r\nSwann stayed for dinner"));
    EXPECT_FALSE(box.textCursor().hasSelection());
    EXPECT_EQ(box.textCursor().position(), 0);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("\nSwann stayed for dinner"));
}

// A page set after a word of a heading was selected (a hit of Find, a double-click) is in
// its own formats only: the heading's does not spill over the next page, whether that page
// has a look, has none, or is the same page shown again.
TEST_F(PageBoxTest, ASelectionInAHeadingLeavesTheNextPageInTheBody) {
    const QString page = QStringLiteral("\r\nSwann in Love\r\nTo admit you to the little nucleus");
    QTextCharFormat heading;
    heading.setFontPointSize(20);
    heading.setFontWeight(QFont::Bold);
    BlockLook look;
    look.position = 2;
    look.look.formats.append({0, 13, heading});
    look.look.spaceAbove = 10;
    // The point size a block's first characters are set in: 0 for the box's own font.
    const auto pointSizeAt = [this](int block) {
        const QTextBlock b = box.document()->findBlockByNumber(block);
        return b.begin().fragment().charFormat().fontPointSize();
    };
    const QString next = QStringLiteral("\r\nthe little clan of the Verdurins\r\nwho met");
    for (const bool nextHasLook : {true, false}) {
        SCOPED_TRACE(nextHasLook ? "the next page has a look" : "the next page has none");
        box.setText(page, {look});
        box.selectText(5, 9); // "nn i"
        ASSERT_EQ(box.textCursor().charFormat().fontPointSize(), 20);
        if (nextHasLook)
            box.setText(next, {BlockLook{2, ParagraphLook{{}, 20, Qt::AlignLeft, 0}}});
        else
            box.setText(next);
        EXPECT_EQ(pointSizeAt(1), 0);
        EXPECT_EQ(pointSizeAt(2), 0);
    }
    box.setText(page, {look});
    box.selectText(5, 9);
    box.setText(page, {look});
    EXPECT_EQ(pointSizeAt(1), 20);
    EXPECT_EQ(pointSizeAt(2), 0);
    // Justified and back, the page is set anew in its own look too.
    box.selectText(5, 9);
    box.setJustified(true);
    box.setJustified(false);
    EXPECT_EQ(pointSizeAt(1), 20);
    EXPECT_EQ(pointSizeAt(2), 0);
    EXPECT_TRUE(box.hasLook());
}

} // namespace
