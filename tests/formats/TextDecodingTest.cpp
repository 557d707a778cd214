/*
 * Checks decodePlainBook, which turns the raw bytes of a plain-text book into a string, or into no
 * value when the bytes are not text. The cases go from the surest evidence to the weakest:
 * byte-order marks, valid UTF-8, unmarked UTF-16, Windows-1252, and other code pages guessed from
 * the letters. Most tests encode a known text, decode the bytes and expect the same text back with
 * its line breaks untouched. The rest set the border between a text with a few odd bytes and a
 * binary file.
 */
#include "formats/TextDecoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {
QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// QStringEncoder writes no byte-order mark unless asked to, so callers that want one put it in
// front themselves. An encoding name the Qt build does not know fails the check here, with the
// name in the message.
QByteArray encode(const char* encoding, const QString& text) {
    QStringEncoder encoder(encoding);
    EXPECT_TRUE(encoder.isValid()) << encoding;
    return encoder.encode(text);
}

// A few sentences of Russian, enough for a guess of the code page.
const char* const russian =
    "Все счастливые семьи похожи друг на друга, каждая несчастливая семья несчастлива "
    "по-своему.\r\nВсё смешалось в доме Облонских. Жена узнала, что муж был в связи с бывшею "
    "в их доме француженкою-гувернанткой, и объявила мужу, что не может жить с ним в одном "
    "доме.\r\nПоложение это продолжалось уже третий день и мучительно чувствовалось и самими "
    "супругами, и всеми членами семьи, и домочадцами.\r\n";
} // namespace

TEST(DecodePlainBook, ByteOrderMarksDecide) {
    const QString text = u("Caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D\r\nline two\n");
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The UTF-32LE mark begins with the same FF FE as the UTF-16LE mark, so the longer one has to
    // be recognised first. Its length of 4 is given because the literal holds zero bytes, at which
    // a plain C string would end.
    const Case cases[] = {
        {"UTF-8", QByteArray("\xEF\xBB\xBF") + text.toUtf8()},
        {"UTF-16LE", QByteArray("\xFF\xFE") + encode("UTF-16LE", text)},
        {"UTF-16BE", QByteArray("\xFE\xFF") + encode("UTF-16BE", text)},
        {"UTF-32LE", QByteArray("\xFF\xFE\0\0", 4) + encode("UTF-32LE", text)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> decoded = decodePlainBook(c.bytes);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(*decoded, text);
    }
    // A mark and nothing else is an empty book.
    EXPECT_EQ(decodePlainBook(QByteArray("\xFF\xFE")), QString());
}

TEST(DecodePlainBook, Utf8AndWindows1252) {
    // Line breaks of every kind are kept as they are.
    const QString text = u("Zo\xC3\xAB \xE2\x80\x93 na\xC3\xAFve\r\nline\rnext\nlast");
    EXPECT_EQ(decodePlainBook(text.toUtf8()), text);
    EXPECT_EQ(decodePlainBook(QByteArray("plain ASCII\r\n")), u("plain ASCII\r\n"));
    // Bytes 93, 94 and 96 cannot begin a UTF-8 character, so this is read as Windows-1252, where
    // they are the curly quotes and the en dash.
    EXPECT_EQ(decodePlainBook(QByteArray("\x93Quoted,\x94 she said \x96 caf\xE9.\r\n")),
              u("\xE2\x80\x9CQuoted,\xE2\x80\x9D she said \xE2\x80\x93 caf\xC3\xA9.\r\n"));
    // Tabs, form feeds and the old end-of-file mark are text.
    EXPECT_EQ(decodePlainBook(QByteArray("a\tb\fc\x1A")), u("a\tb\fc\x1A"));
}

TEST(DecodePlainBook, OtherCodePagesAreGuessed) {
    const QString text = u(russian);
    // Both code pages keep the Russian letters in the bytes C0 to FF but in a different order, so
    // every byte decodes either way and only the likelihood of the letters tells them apart.
    for (const char* encoding : {"windows-1251", "KOI8-R"}) {
        SCOPED_TRACE(encoding);
        EXPECT_EQ(decodePlainBook(encode(encoding, text)), text);
    }
}

// A book may open with pages of plain ASCII (a licence, a preface) before its own text;
// the guess goes by the text.
TEST(DecodePlainBook, TheGuessGoesByTheFirstTextBeyondAscii) {
    const QString text = u(russian);
    QByteArray preface;
    // With 1.5 MB of ASCII in front, a guess made from the head of the file alone would see
    // nothing that tells the code pages apart.
    while (preface.size() < 1536 * 1024)
        preface += "This electronic edition is free of any restriction of use.\r\n";
    for (const char* encoding : {"windows-1251", "KOI8-R"}) {
        SCOPED_TRACE(encoding);
        const std::optional<QString> decoded =
            decodePlainBook(preface + encode(encoding, text).repeated(20));
        ASSERT_TRUE(decoded);
        // Only the last of the twenty copies is compared, which is enough to show which code page
        // was chosen.
        EXPECT_EQ(decoded->right(text.size()), text);
    }
}

// In UTF-16 every second byte of this text is zero ("A" is 41 00 or 00 41), so zero bytes in such
// a regular pattern must not count as a sign of binary data.
TEST(DecodePlainBook, Utf16WithoutAMark) {
    const QString text = u("A book without a byte-order mark.\r\nSecond line.\r\n");
    EXPECT_EQ(decodePlainBook(encode("UTF-16LE", text)), text);
    EXPECT_EQ(decodePlainBook(encode("UTF-16BE", text)), text);
}

TEST(DecodePlainBook, EmptyAndBinary) {
    // An empty book is a value holding an empty string, unlike the missing value that means
    // refusal.
    const std::optional<QString> empty = decodePlainBook(QByteArray());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isEmpty());

    // Half of these 3200 bytes are control characters and none is zero, so the refusal cannot rest
    // on zero bytes alone.
    QByteArray controls;
    for (int i = 0; i < 400; ++i)
        controls += "text\x01\x02\x03\x04";
    // The lengths are explicit because of the embedded zeros. The first literal is split after
    // \x7F because the E and F of "ELF" are hex digits that the escape would otherwise swallow.
    const QByteArray cases[] = {
        QByteArray("\x7F"
                   "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                   16),
        QByteArray("PK\x03\x04\x14\0\0\0\x08\0", 10),
        QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16),
        controls,
    };
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(8).toHex().toStdString());
        EXPECT_FALSE(decodePlainBook(bytes));
    }
}

// A stray zero byte or two in a text does not make it binary; they are dropped. Real
// binary files (this test program, the toolbar pictures) are still refused.
TEST(DecodePlainBook, StrayZeroBytesInAText) {
    struct Case {
        QByteArray bytes;
        QString text;
    };
    QByteArray longText(8000, 'x');
    longText[10] = '\0';
    longText[7000] = '\0';
    // Each length counts the embedded zeros. The 38 of the first case also takes in the literal's
    // own terminator, so two zeros are dropped there, one inside and one at the end.
    const Case cases[] = {
        {QByteArray("Some text, then a zero byte\0 and more", 38),
         u("Some text, then a zero byte and more")},
        {QByteArray("Hi\0\r\n", 5), u("Hi\r\n")},
        {QByteArray("caf\xE9\0 au lait, \x93quoted\x94\0", 24),
         u("caf\xC3\xA9 au lait, \xE2\x80\x9Cquoted\xE2\x80\x9D")},
        {QByteArray("\xEF\xBB\xBFmarked\0", 10), u("marked")},
        {longText, QString(7998, u'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.left(12).toHex().toStdString());
        EXPECT_EQ(decodePlainBook(c.bytes), c.text);
    }

    QByteArray manyZeros;
    // One zero in every nine bytes, 100 in all, is refused, though "Hi" above passes with one zero
    // in five bytes: the share of zeros alone does not decide.
    for (int i = 0; i < 100; ++i)
        manyZeros += QByteArray("text and\0", 9);
    EXPECT_FALSE(decodePlainBook(manyZeros));
    for (const QString& file : {QCoreApplication::applicationFilePath(),
                                QStringLiteral(FOLVANE_SOURCE_DIR "/assets/arrowleft.bmp")}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_FALSE(decodePlainBook(f.readAll())) << file.toStdString();
    }
}

TEST(DecodePlainBook, SharedBooks) {
    const QString books = QStringLiteral(FOLVANE_SHARED_DIR "/books/");
    QFile war(books + QStringLiteral("war-and-peace.txt"));
    QFile swann(books + QStringLiteral("swanns-way.txt"));
    // Both books are needed; if either cannot be opened, the whole test is skipped rather than
    // failed.
    if (!war.open(QIODevice::ReadOnly) || !swann.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the shared books are not here: " << books.toStdString();

    // Windows-1252 with curly quotes, one character a byte.
    const QByteArray warBytes = war.readAll();
    const std::optional<QString> warText = decodePlainBook(warBytes);
    ASSERT_TRUE(warText);
    // Equal sizes show that the book was read as a single-byte code page; as UTF-8, several bytes
    // could merge into one character.
    EXPECT_EQ(warText->size(), warBytes.size());
    EXPECT_TRUE(warText->contains(QChar(0x201C)));
    EXPECT_TRUE(warText->contains(QChar(0x201D)));
    EXPECT_FALSE(warText->contains(QChar(0xFFFD)));
    EXPECT_EQ(warText->count(QLatin1Char('\n')), warBytes.count('\n'));

    const QByteArray swannBytes = swann.readAll();
    // This book is UTF-8, so Qt's own decoder supplies the expected text.
    EXPECT_EQ(decodePlainBook(swannBytes), QString::fromUtf8(swannBytes));
}
