// The line a later start hands a book over in: what the first reader takes from it, and the
// lines it takes nothing from.
#include "shell/SingleReader.h"

#include <gtest/gtest.h>

TEST(HandOverLine, OnlyTheLinesAStartWritesGiveABook) {
    struct Case {
        QByteArray line;
        std::optional<QString> book;
    };
    const Case cases[] = {
        {"/books/a b.txt\n", QStringLiteral("/books/a b.txt")},
        {"/books/trailing blank \n", QStringLiteral("/books/trailing blank ")},
        {"\n", QString()}, // no book: come to the front
        {"/b\xc3\xbc"
         "cher/\xe2\x80\xae.txt\n",
         QStringLiteral("/b\u00fccher/\u202e.txt")},
        {"/books/a.txt", std::nullopt},          // cut off before its end
        {"books/a.txt\n", std::nullopt},         // not absolute
        {"/books/\xff.txt\n", std::nullopt},     // not UTF-8
        {"/books/\xc0\xaf.txt\n", std::nullopt}, // an overlong "/"
        {QByteArray("/books/a\0b.txt\n", 15), std::nullopt},
        {"/books/a\r\n", std::nullopt},
        {"/books/a\n/etc/passwd\n", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(bookOfHandOverLine(c.line), c.book);
    }
}
