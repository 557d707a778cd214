#include "platform/Files.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {} // namespace

TEST(FileIsReadable, DecidesFromTheFirstByte) {
    QTemporaryDir dir;
    const QString d = dir.path() + QLatin1Char('/');
    writeBytes(d + QStringLiteral("one"), "x");
    writeBytes(d + QStringLiteral("emptyline"), "\r\nmore");
    writeBytes(d + QStringLiteral("empty"), "");
    QDir(dir.path()).mkdir(QStringLiteral("sub"));
    EXPECT_TRUE(FileIsReadable(d + QStringLiteral("one")));
    EXPECT_TRUE(FileIsReadable(d + QStringLiteral("emptyline")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("empty")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("missing")));
    EXPECT_FALSE(FileIsReadable(d + QStringLiteral("sub")));
    EXPECT_FALSE(FileIsReadable(QString()));
}

TEST(ProgramDir, SeparatorAppendedOnlyWhenMissing) {
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/home/u/Folvane")),
              QStringLiteral("/home/u/Folvane/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(withTrailingSeparator(QStringLiteral("C:\\")), QStringLiteral("C:\\"));
}
