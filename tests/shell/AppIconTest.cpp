#include "shell/AppIcon.h"

#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

// The icon is built into the program in every size of the icon theme: a window never falls
// back to a blurred scaling of one picture or to the platform's blank icon.
TEST(AppIcon, EverySizeIsBuiltInAndDrawnOnAClearGround) {
    const QIcon icon = ApplicationIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(QSize(size, size)).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);                 // the corners are clear
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255); // the book is drawn
    }
}
