// The table of book formats is the one list of what the reader opens: the launcher's list of
// book names, the desktop entry's MIME types, the software centre's metainfo and the README's
// list are held to it here, so that none of them says more or less than the reader does.
#include "formats/BookFormats.h"
#include "support/TestFiles.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QString sourceFile(const char* path) {
    return QString::fromUtf8(readBytes(S(FOLVANE_SOURCE_DIR "/") + S(path)));
}

QSet<QString> tableExtensions() {
    QSet<QString> all;
    for (const BookFormat& format : BookFormats())
        for (const QString& e : format.extensions)
            all.insert(e);
    return all;
}

QSet<QString> tableMimeTypes() {
    QSet<QString> all;
    for (const BookFormat& format : BookFormats())
        for (const QString& m : format.mimeTypes)
            all.insert(m);
    return all;
}

QSet<QString> matches(const QString& text, const QString& pattern) {
    QSet<QString> found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found.insert(it.next().captured(1));
    return found;
}

} // namespace

TEST(BookFormats, TheLauncherAndThePackagingNameWhatTheTableHolds) {
    const QString launcher = sourceFile("packaging/folvane.in");
    ASSERT_FALSE(launcher.isEmpty());
    // The shell patterns that take an argument for a book: *.[tT][xX][tT] is "txt".
    const qsizetype from = launcher.indexOf(S("is_book() {"));
    const QString isBook = launcher.mid(from, launcher.indexOf(S("\n}"), from) - from);
    QSet<QString> patterns;
    for (const QString& p :
         matches(isBook, S(R"(\*\.((?:\[[a-zA-Z0-9]{1,2}\]|[0-9])+)(?=[\s|)]))")))
        patterns.insert(QString(p).replace(QRegularExpression(S(R"(\[(.).?\])")), S("\\1")));
    EXPECT_EQ(patterns, tableExtensions());
    // Its --help names them too.
    const qsizetype list = launcher.indexOf(S("names a book ("));
    ASSERT_GE(list, 0);
    const QString named = launcher.mid(list, launcher.indexOf(QLatin1Char(')'), list) - list);
    EXPECT_EQ(matches(named, S(R"(\.([a-z0-9]+)(?=[,)]|$))")), tableExtensions());

    // The README's list of what the launcher takes for a book.
    const QString readme = sourceFile("README.md");
    const qsizetype like = readme.indexOf(S("ends like a book"));
    ASSERT_GE(like, 0);
    const QString readmeList = readme.mid(like, readme.indexOf(S(");"), like) - like);
    EXPECT_EQ(matches(readmeList, S(R"(`\.([a-z0-9]+)`)")), tableExtensions());

    const QString desktop = sourceFile("packaging/folvane.desktop");
    const QRegularExpressionMatch mime =
        QRegularExpression(S(R"(^MimeType=(.*)$)"), QRegularExpression::MultilineOption)
            .match(desktop);
    ASSERT_TRUE(mime.hasMatch());
    const QStringList desktopTypes = mime.captured(1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_EQ(QSet<QString>(desktopTypes.begin(), desktopTypes.end()), tableMimeTypes());

    const QString metainfo = sourceFile("packaging/io.github.folvane.folvane.metainfo.xml");
    EXPECT_EQ(matches(metainfo, S(R"(<mediatype>([^<]+)</mediatype>)")), tableMimeTypes());
}
