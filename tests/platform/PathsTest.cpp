#include "platform/Paths.h"

#include <gtest/gtest.h>

// The one base name of a path: the caption, the title offered for a new entry and the names
// of converted and imported books all come from it.
TEST(Paths, FileNameDirectoryAndShortName) {
    struct Case {
        const char* path;
        const char* fileName;
        const char* directory;
        const char* shortName;
    } cases[] = {
        {"C:\\Texts\\Moby.Dick.txt", "Moby.Dick.txt", "C:\\Texts\\", "Moby.Dick"},
        {"/home/u/books/story.txt", "story.txt", "/home/u/books/", "story"},
        {"C:\\Texts/mixed\\name.rtf", "name.rtf", "C:\\Texts/mixed\\", "name"},
        {"noext", "noext", "", "noext"},
        {"/dir.with.dots/plain", "plain", "/dir.with.dots/", "plain"},
        {"/home/u/.hidden", ".hidden", "/home/u/", ""},
        {"C:\\Texts\\file.", "file.", "C:\\Texts\\", "file"},
        {"C:\\Texts\\", "", "C:\\Texts\\", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(FileNamePart(path), QString::fromUtf8(c.fileName));
        EXPECT_EQ(DirectoryPart(path), QString::fromUtf8(c.directory));
        EXPECT_EQ(GetShortName(path), QString::fromUtf8(c.shortName));
    }
}
