/*
 * Checks how a path is taken apart into short name, extension and directory, by running three
 * routines over one table of paths with either kind of separator.
 */
#include "open/PathRoutines.h"

#include <gtest/gtest.h>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}
} // namespace

TEST(PathRoutines, ShortNameExtensionAndDirectory) {
    struct Case {
        const char* path;
        const char* shortName;
        const char* extension;
        const char* directory;
    };
    // A name without a dot gets the extension TXT, while a trailing dot gives an empty one. Just
    // the last dot after the last separator counts: C:\Texts.old\README keeps the short name
    // README. The directory keeps its closing separator and is empty for a bare name.
    const Case cases[] = {
        {"C:\\Texts\\story.txt", "story", "TXT", "C:\\Texts\\"},
        {"C:\\Texts\\a.b.txt", "a.b", "TXT", "C:\\Texts\\"},
        {"C:\\Texts\\README", "README", "TXT", "C:\\Texts\\"},
        {"C:\\Texts.old\\README", "README", "TXT", "C:\\Texts.old\\"},
        {"C:\\Texts\\Story.Html", "Story", "HTML", "C:\\Texts\\"},
        {"C:\\Texts\\file.", "file", "", "C:\\Texts\\"},
        {"C:\\Texts\\file..", "file.", "", "C:\\Texts\\"},
        {"C:\\Texts\\.hidden", "", "HIDDEN", "C:\\Texts\\"},
        {"/home/u/books.d/War.And.Peace.rtf", "War.And.Peace", "RTF", "/home/u/books.d/"},
        {"/home/u/books.d/notes", "notes", "TXT", "/home/u/books.d/"},
        {"C:\\mixed/dir\\x.htm", "x", "HTM", "C:\\mixed/dir\\"},
        {"plain.pcgi", "plain", "PCGI", ""},
        {"C:\\Texts\\", "", "TXT", "C:\\Texts\\"},
        {"", "", "TXT", ""},
        {"/tmp/été.Txt", "été", "TXT", "/tmp/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(GetShortName(s(c.path)), s(c.shortName));
        EXPECT_EQ(GetFileExtension(s(c.path)), s(c.extension));
        EXPECT_EQ(DirectoryPart(s(c.path)), s(c.directory));
    }
}
