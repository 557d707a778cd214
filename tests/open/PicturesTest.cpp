/*
 * Checks the toolbar-sized bitmaps and the icons in the assets folder in two ways. One test reads
 * each bitmap's header bytes directly and then has Qt decode the same file, so both the layout and
 * the drawing are looked at. The other runs the generator script into a temporary folder and
 * compares its output byte for byte with the assets; it is skipped where python3 is not found.
 */
#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {
const QString assets = QStringLiteral(FOLVANE_SOURCE_DIR "/assets/");

struct Picture {
    const char* file;
    int bits;
    int size;
};
const Picture pictures[] = {
    {"open.bmp", 24, 32},       {"close.bmp", 24, 32}, {"addlist.bmp", 24, 32},
    {"bookmark.bmp", 24, 32},   {"index.bmp", 24, 32}, {"chfont.bmp", 24, 32},
    {"quit.bmp", 24, 32},       {"open16.bmp", 4, 32}, {"close16.bmp", 4, 32},
    {"add16.bmp", 4, 32},       {"book16.bmp", 4, 32}, {"index16.bmp", 4, 32},
    {"chfont16.bmp", 4, 32},    {"quit16.bmp", 4, 32}, {"arrowleft.bmp", 24, 17},
    {"arrowright.bmp", 24, 17},
};

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Nothing here checks the bounds, so the caller must first know that the bytes at this offset
// exist.
quint32 u32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 i32(const QByteArray& b, int at) {
    return qFromLittleEndian<qint32>(b.constData() + at);
}
quint16 u16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}
} // namespace

TEST(Pictures, HeadersSayWhatTheSetNeeds) {
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.file);
        const QByteArray bmp = readAll(assets + QString::fromLatin1(p.file));
        // 54 is the 14 bytes of the file header plus the 40 of the information header. It must
        // stop the test, because the reads below would run past a shorter file.
        ASSERT_GE(bmp.size(), 54);
        EXPECT_EQ(bmp.left(2), QByteArray("BM"));
        EXPECT_EQ(u32(bmp, 2), static_cast<quint32>(bmp.size()));
        EXPECT_EQ(u32(bmp, 14), 40u); // the information header of Windows 3
        EXPECT_EQ(i32(bmp, 18), p.size);
        EXPECT_EQ(i32(bmp, 22), p.size);
        EXPECT_EQ(u16(bmp, 26), 1);
        EXPECT_EQ(u16(bmp, 28), p.bits);
        EXPECT_EQ(u32(bmp, 30), 0u); // not compressed
        const int palette = p.bits == 4 ? 16 : 0;
        // Rows are padded to whole groups of 4 bytes. 17 pixels of 24 bits are 408 bits, (408 +
        // 31) / 32 gives 13 groups, so a row takes 52 bytes, not 51.
        const int rowBytes = (p.size * p.bits + 31) / 32 * 4;
        EXPECT_EQ(u32(bmp, 10), static_cast<quint32>(54 + 4 * palette));
        EXPECT_EQ(bmp.size(), 54 + 4 * palette + rowBytes * p.size);

        const QImage image(assets + QString::fromLatin1(p.file));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), QSize(p.size, p.size));
        // Qt has no 4-bit format and widens the pixels to one byte each, but the palette keeps its
        // 16 entries.
        if (p.bits == 4) {
            EXPECT_EQ(image.format(), QImage::Format_Indexed8);
            EXPECT_EQ(image.colorCount(), 16);
        }
        // Something is drawn on the silver face: several colours, and not at the border only.
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GE(colours.size(), 3);
        EXPECT_NE(image.pixel(p.size / 2, p.size / 2), qRgb(192, 192, 192));
    }
}

TEST(Pictures, AreWhatTheGeneratorDraws) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
    QTemporaryDir out;
    QProcess run;
    run.start(python, {QStringLiteral(FOLVANE_SOURCE_DIR "/scripts/make-pictures.py"), out.path()});
    ASSERT_TRUE(run.waitForFinished(120000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Just plain files are counted, so the icons folder beside them does not disturb the number.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files).size(), std::size(pictures));
    for (const Picture& p : pictures) {
        SCOPED_TRACE(p.file);
        EXPECT_EQ(readAll(out.path() + QLatin1Char('/') + QString::fromLatin1(p.file)),
                  readAll(assets + QString::fromLatin1(p.file)));
    }
    // The application icon in the sizes of the desktop's icon theme.
    const QStringList icons = QDir(assets + QStringLiteral("icons")).entryList(QDir::Files);
    // QDir sorts both lists by name, so they can be compared as they are.
    EXPECT_EQ(QDir(out.path() + QStringLiteral("/icons")).entryList(QDir::Files), icons);
    EXPECT_EQ(icons.size(), 7);
    for (const QString& icon : icons) {
        SCOPED_TRACE(icon.toStdString());
        EXPECT_EQ(readAll(out.path() + QStringLiteral("/icons/") + icon),
                  readAll(assets + QStringLiteral("icons/") + icon));
    }
}
