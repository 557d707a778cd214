// The language a book names in its metadata: read by each converter, kept with the converted
// text's source, read back whenever that text is opened, and the patterns its words are
// broken by (before any guess from the text).
#include "formats/ConvertedText.h"
#include "formats/MarkupConversion.h"
#include "formats/RichTextControl.h"
#include "open/OpenPipeline.h"
#include "platform/Hyphenation.h"
#include "support/EpubMaker.h"
#include "support/MobiMaker.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString S(const char* text) {
    return QString::fromUtf8(text);
}

QByteArray zipBytes(const std::vector<ZipFile>& files) {
    QTemporaryDir dir;
    const QString path = dir.path() + S("/a.zip");
    if (!writeZip(path, files).isEmpty()) return {};
    return readBytes(path);
}

QByteArray epubIn(const QByteArray& language, const QByteArray& body = "<p>Text one.</p>") {
    const QByteArray metadata =
        "<dc:title>The Tale</dc:title>" +
        (language.isNull() ? QByteArray() : "<dc:language>" + language + "</dc:language>");
    return zipBytes(simpleEpub({body}, metadata));
}

QByteArray fb2In(const QByteArray& language) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook "
           "xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description><title-info>"
           "<book-title>The Tale</book-title>" +
           (language.isNull() ? QByteArray() : "<lang>" + language + "</lang>") +
           "</title-info></description><body><section><p>Text one.</p></section></body>"
           "</FictionBook>\n";
}

// The book's language as the reader has it when it opens the converted text.
struct Converted {
    QString path;     // the text
    QString language; // read back with it
};

Converted convert(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString books = dir.path() + S("/books");
    QDir().mkpath(books);
    const BookToLoad book = PrepareBook(writeIn(dir, name, bytes), books, BookLoadType::RichText);
    if (!book.error.isEmpty() || !book.converted) return {};
    const RichTextControl::Reading reading =
        RichTextControl::readFile(book.path, BookLoadType::PlainText);
    return {book.path, reading.text ? reading.language : S("(not read)")};
}

struct WebPageReading {
    WebPageReading() { setMarkupReading(MarkupReading::WebPage); }
    ~WebPageReading() { setMarkupReading(MarkupReading::TagRule); }
    WebPageReading(const WebPageReading&) = delete;
    WebPageReading& operator=(const WebPageReading&) = delete;
};

// The word with a hyphen at each place it may break.
QString marked(const Hyphenator& h, const QString& word) {
    QString out;
    int at = 0;
    for (const int b : h.wordBreaks(word)) {
        out += word.mid(at, b - at) + u'-';
        at = b;
    }
    return out + word.mid(at);
}

} // namespace

TEST(BookLanguage, EachKindOfBookGivesTheLanguageItNames) {
    const struct Case {
        const char* name;
        QByteArray bytes;
        const char* language;
        bool webPage = false;
    } cases[] = {
        {"tale.epub", epubIn("de-CH"), "de-CH"},
        {"spaced.epub", epubIn("  ru \n"), "ru"},
        {"none.epub", epubIn(QByteArray()), ""},
        {"word.epub", epubIn("English"), ""}, // no tag: guessed from the text
        {"undetermined.epub", epubIn("und"), ""},
        {"odd.epub", epubIn("en GB\";x"), ""},
        {"tale.fb2", fb2In("ru"), "ru"},
        {"none.fb2", fb2In(QByteArray()), ""},
        {"tale.mobi",
         makeMobi({"<p>Text one.</p>", S("The Tale"), S("Ann Author"), 65001, 0, S("fr")}), "fr"},
        {"page.html", "<!DOCTYPE html>\n<html lang=\"it-IT\"><body><p>Testo.</p></body></html>\n",
         "it-IT", true},
        {"xml.html",
         "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang='es'><p>Texto.</p></html>\n", "es",
         true},
        {"nolang.html", "<html><body data-lang=\"de\"><p>Text.</p></body></html>\n", "", true},
        // Read by the tag rule, a page is lines of text: no language is read from it.
        {"rule.html", "<html lang=\"it\">\n<p>Testo.</p>\n</html>\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<WebPageReading> webPage;
        if (c.webPage) webPage.emplace();
        QTemporaryDir dir;
        const Converted book = convert(dir, S(c.name), c.bytes);
        ASSERT_FALSE(book.path.isEmpty());
        EXPECT_EQ(book.language, S(c.language));
        const std::optional<SourceFile> source = readSourceFile(book.path);
        ASSERT_TRUE(source.has_value());
        EXPECT_EQ(source->language, S(c.language));
    }
}

// An RTF file is read as it stands: its \deflang (a Windows language id), else the first \lang
// of its text.
TEST(BookLanguage, AnRtfFileGivesTheLanguageItNames) {
    const struct Case {
        const char* rtf;
        const char* language;
    } cases[] = {
        {"{\\rtf1\\ansi\\deflang1031 Text.}", "de"},
        {"{\\rtf1\\ansi\\deflang2055\\lang1033 Text.}", "de-CH"},
        {"{\\rtf1\\ansi{\\stylesheet{\\lang1049 Normal;}}\\lang2057 Text.}", "en-GB"},
        {"{\\rtf1\\ansi\\deflang1041 Text.}", "ja"},
        {"{\\rtf1\\ansi\\deflang1024 Text.}", ""}, // no language
        {"{\\rtf1\\ansi Text.}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTemporaryDir dir;
        const RichTextControl::Reading reading =
            RichTextControl::readFile(writeIn(dir, S("a.rtf"), c.rtf), BookLoadType::RichText);
        ASSERT_TRUE(reading.text.has_value());
        EXPECT_EQ(*reading.text, S("Text."));
        EXPECT_EQ(reading.language, S(c.language));
    }
}

// The language is kept with the text: opening the listed book from its text gives it again,
// and so does converting the same file anew; a text of other words does not take it.
TEST(BookLanguage, TheKeptLanguageSurvivesAReopenAndHoldsOnlyForItsText) {
    QTemporaryDir dir;
    const Converted first = convert(dir, S("tale.epub"), epubIn("de"));
    ASSERT_EQ(first.language, S("de"));
    const RichTextControl::Reading again =
        RichTextControl::readFile(first.path, BookLoadType::PlainText);
    EXPECT_EQ(again.language, S("de"));
    RichTextControl control;
    ASSERT_TRUE(control.loadFile(first.path, BookLoadType::PlainText));
    EXPECT_EQ(control.language(), S("de"));
    const Converted reconverted = convert(dir, S("tale.epub"), epubIn("de"));
    EXPECT_EQ(reconverted.path, first.path);
    EXPECT_EQ(reconverted.language, S("de"));
    // Another text in its place (edited by hand): its source, language and all, is not its own.
    writeBytes(first.path, "Other words.\r\n");
    EXPECT_EQ(RichTextControl::readFile(first.path, BookLoadType::PlainText).language, QString());
    // And a text set in the control takes no language it does not bring.
    control.setText(S("Something else"));
    EXPECT_EQ(control.language(), QString());
}

// A text converted before languages were kept has a source file of four lines: it still
// reads as the source of its text, naming no language.
TEST(BookLanguage, AnOldSourceFileWithoutALanguageStillReads) {
    QTemporaryDir dir;
    const Converted book = convert(dir, S("tale.epub"), epubIn("de"));
    const QString sourcePath = sourceFileOf(book.path);
    QStringList lines = QString::fromUtf8(readBytes(sourcePath)).split(u'\n');
    ASSERT_EQ(lines.size(), 6); // four lines, the language, and the end
    ASSERT_EQ(lines[4], S("language de"));
    lines.removeAt(4);
    writeBytes(sourcePath, lines.join(u'\n').toUtf8());
    const std::optional<SourceFile> source = readSourceFile(book.path);
    ASSERT_TRUE(source.has_value());
    EXPECT_EQ(source->language, QString());
    EXPECT_TRUE(textMadeFrom(book.path, dir.path() + S("/tale.epub")));
    const RichTextControl::Reading reading =
        RichTextControl::readFile(book.path, BookLoadType::PlainText);
    ASSERT_TRUE(reading.text.has_value());
    EXPECT_EQ(reading.language, QString());
}

// The patterns a book is broken by: its own language's when it names one the system has
// patterns for, none when it names one without patterns, else the guess from its text.
TEST(BookLanguage, TheNamedLanguageChoosesThePatternsBeforeAnyGuess) {
    const QString english =
        S("The book and the reader: it is one of the best that there is, and all of them read "
          "it with the words that are in it.");
    ASSERT_EQ(guessLanguage(english), S("en"));
    const struct Row {
        const char* language;
        const char* patterns; // empty: none
    } rows[] = {
        {"de-CH", "de"}, {"en-GB", "en"}, {"ru", "ru"},    {"fr_FR", "fr"}, {"deu", "de"},
        {"ja", ""},      {"ar", ""},      {"zh-Hans", ""}, {"pt-BR", ""},   {"", "en"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        const auto h = hyphenatorForBook(S(row.language), english);
        EXPECT_EQ(h ? h->language() : QString(), S(row.patterns));
    }
}

// A German book whose words a guess would call English is broken by the German patterns,
// which break its words elsewhere than the English ones do.
TEST(BookLanguage, AGermanBookOfEnglishLookingTextBreaksByGermanPatterns) {
    const struct Row {
        const char16_t* word;
        const char16_t* german;
        const char16_t* english;
    } rows[] = {
        {u"Zusammenarbeit", u"Zu-sam-men-ar-beit", u"Zusam-me-nar-beit"},
        {u"Freundschaft", u"Freund-schaft", u"Fre-und-schaft"},
        {u"Rechtsanwalt", u"Rechts-an-walt", u"Recht-san-walt"},
    };
    QByteArray body = "<p>The book is one of the best, and it is in the words of the reader:";
    for (const Row& row : rows)
        body += ' ' + QString::fromUtf16(row.word).toUtf8();
    body += ", that is all there is to it.</p>";
    QTemporaryDir dir;
    const Converted book = convert(dir, S("german.epub"), epubIn("de-DE", body));
    ASSERT_EQ(book.language, S("de-DE"));
    const QString text = QString::fromUtf8(readBytes(book.path));
    ASSERT_EQ(guessLanguage(text), S("en"));
    const auto h = hyphenatorForBook(book.language, text);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->language(), S("de"));
    const auto guessed = hyphenatorForBook(QString(), text);
    ASSERT_NE(guessed, nullptr);
    for (const Row& row : rows) {
        const QString word = QString::fromUtf16(row.word);
        EXPECT_EQ(marked(*h, word), QString::fromUtf16(row.german));
        EXPECT_EQ(marked(*guessed, word), QString::fromUtf16(row.english));
    }
}
