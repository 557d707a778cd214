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

// The load type and the kind of book by extension, as the open command's path routine gives
// it (upper case; the empty text for a name that ends in a dot).
TEST(BookFormats, LoadTypeAndKindByExtension) {
    struct Case {
        const char* extension;
        int previous; // 0 rich text, 1 plain text
        int type;
        const char* kind; // the format's name, or null for none
    };
    const Case cases[] = {
        {"TXT", 0, 1, "ASCII Text File"},
        {"RTF", 1, 0, "Rich Text File"},
        {"HTML", 0, 1, "Hypertext Markup Language"},
        {"HTM", 0, 1, "Hypertext Markup Language"},
        {"PCGI", 0, 1, "P C G I"},
        {"", 0, 0, nullptr},
        {"", 1, 1, nullptr},
        {"DOC", 1, 1, nullptr},
        {"DOC", 0, 0, nullptr},
        {"XHTML", 0, 0, nullptr},
        {"EPUB", 0, 1, "EPUB Book"},
        {"Epub", 0, 1, "EPUB Book"},
        // A ZIP archive is read as a packed FictionBook, as plain text once converted.
        {"ZIP", 0, 1, "FictionBook"},
        {"FB2", 0, 1, "FictionBook"},
        {"AZW3", 0, 1, "Kindle Book"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        const QString extension = S(c.extension);
        EXPECT_EQ(LoadTypeForExtension(extension, static_cast<BookLoadType>(c.previous)),
                  static_cast<BookLoadType>(c.type));
        const BookFormat* format = BookFormatForExtension(extension);
        if (c.kind) {
            ASSERT_NE(format, nullptr);
            EXPECT_EQ(format->name, S(c.kind));
        } else {
            EXPECT_EQ(format, nullptr);
        }
    }
}

// Every extension in the table of book kinds is written in lower case, names one kind only
// whatever its letter case, and a kind that is converted loads its text as plain text.
TEST(BookFormats, EveryBookKindIsFoundByItsExtension) {
    for (const BookFormat& format : BookFormats()) {
        ASSERT_FALSE(format.extensions.isEmpty());
        for (const QString& extension : format.extensions) {
            SCOPED_TRACE(extension.toStdString());
            EXPECT_EQ(extension, extension.toLower());
            EXPECT_EQ(BookFormatForExtension(extension.toUpper()), &format);
            EXPECT_EQ(BookFormatForExtension(extension), &format);
        }
        if (format.converter) {
            EXPECT_EQ(format.loadType, BookLoadType::PlainText);
        }
    }
    EXPECT_EQ(BookFormatForExtension(QString()), nullptr);
    EXPECT_EQ(BookFormatForExtension(S("DOC")), nullptr);
}
