// Books whose elements or groups nest 200,000 levels deep, as a hostile or broken file may:
// every reader of nested input reads them through (or leaves out what lies too deep) without
// running out of stack, also under the address sanitizer, whose stack is smaller.
#include "formats/ZipArchive.h"
#include "formats/epub/EpubNavigation.h"
#include "formats/fb2/Fb2Conversion.h"
#include "formats/html/XhtmlText.h"
#include "formats/rtf/RtfReader.h"
#include "support/EpubMaker.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Builds deeply nested input for each reader and compares a short text of the outcome with the
// expected one. The table in the test pairs each input with a lambda that runs its reader, and
// navigationOf first packs its document into an EPUB, because that reader works on an archive.
// Coming back at all is part of the check: running out of stack would end the whole test program
// instead of failing one expectation.
constexpr int Depth = 200'000;

// Openers and closers are repeated separately, so the caller keeps their counts equal. At the
// default depth "<div>" alone gives 1,000,000 bytes.
QByteArray repeated(const QByteArray& piece, int times = Depth) {
    return piece.repeated(times);
}

// The entries of the navigation of a book whose package lists this navigation document
// (`nav`) or NCX, as "level label".
QStringList navigationOf(const QByteArray& document, bool nav) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
    files.push_back({QStringLiteral("OPS/1.xhtml"), xhtmlDocument("<p>One</p>")});
    // Both kinds of document are stored under the same name, "toc", without an extension; only
    // this manifest item tells the reader which one it gets.
    const QByteArray item =
        nav ? "<item id=\"nav\" href=\"toc\" properties=\"nav\" "
              "media-type=\"application/xhtml+xml\"/>"
            : "<item id=\"ncx\" href=\"toc\" media-type=\"application/x-dtbncx+xml\"/>";
    files.push_back(
        {QStringLiteral("OPS/book.opf"),
         packageDocument(
             {}, "<item id=\"c1\" href=\"1.xhtml\" media-type=\"application/xhtml+xml\"/>" + item,
             "<itemref idref=\"c1\"/>")});
    files.push_back({QStringLiteral("OPS/toc"), document});
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/b.epub");
    // An empty text from writeZip means the file was written.
    EXPECT_EQ(writeZip(path, files), QString());
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    ZipArchive archive(qint64(64) << 20);
    EXPECT_TRUE(archive.openData(f.readAll()));
    QStringList out;
    for (const epub::NavEntry& e : epub::readNavigation(archive, QStringLiteral("OPS/book.opf")))
        out << QStringLiteral("%1 %2").arg(e.level).arg(e.label);
    return out;
}

} // namespace

TEST(DeepNesting, EveryReaderOfNestedInput) {
    struct Case {
        const char* reader;
        // The lambdas capture by reference, so the inputs they use must be declared before the
        // table and outlive the loop that calls them.
        std::function<QString()> read; // what the reader made of the deep input
        QString expected;
    };
    const QByteArray fb2Head = "<?xml version=\"1.0\"?><FictionBook><body>";
    // "top" and "end" stand outside the nesting, so the result also shows that reading goes on
    // correctly after the deep part closes.
    const QByteArray deepXhtml = "<html><body><p>top</p>" + repeated("<div>") + "deep" +
                                 repeated("</div>") + "<p>end</p></body></html>";
    QStringList levels; // the NCX's entries down to the deepest that is listed
    // Gives "1 P|2 P|...|16 P". The NCX below has 20 labelled levels, so levels 17 to 20 must be
    // left out.
    for (int level = 1; level <= 16; ++level)
        levels << QStringLiteral("%1 P").arg(level);
    const QString ncxLevels = levels.join(u'|');
    const Case cases[] = {
        {"FictionBook sections",
         [&] {
             const ConvertedBook book =
                 ConvertFromFb2(fb2Head + repeated("<section>") + "<p>deep</p>" +
                                repeated("</section>") + "<p>end</p></body></FictionBook>");
             // A failure is returned in place of the text, so a mismatch shows the reader's own
             // reason.
             return book.ok() ? book.text.simplified() : book.failure;
         },
         QStringLiteral("deep end")},
        {"FictionBook inline elements, never closed",
         [&] {
             const ConvertedBook book = ConvertFromFb2(fb2Head + "<p>a" + repeated("<emphasis>"));
             // Only the message up to its bracket is compared, which is why the expected text ends
             // in a blank.
             return book.failure.left(book.failure.indexOf(u'('));
         },
         QStringLiteral("it is damaged at line 1 ")},
        {"XHTML",
         [&] {
             TextSink sink;
             // The returned flag goes into the result as "xml" or "soup", so the test also pins
             // down which way the input was read.
             const bool xml = AppendXhtmlText(deepXhtml, sink);
             return (xml ? QStringLiteral("xml ") : QStringLiteral("soup ")) +
                    sink.finish().simplified();
         },
         QStringLiteral("xml top deep end")},
        {"tag soup",
         [&] {
             TextSink sink;
             // The bare "&" and the unclosed elements are not well-formed XML, which makes this
             // input tag soup.
             const bool xml = AppendXhtmlText("<p>a & b" + repeated("<div>") + "deep", sink);
             return (xml ? QStringLiteral("xml ") : QStringLiteral("soup ")) +
                    sink.finish().simplified();
         },
         QStringLiteral("soup a & b deep")},
        {"navigation document",
         [&] {
             // "Top" is at level 1 and "Deep" 200,000 lists further down, at level 200,001. The
             // deep entry is left out without losing the one above it.
             return navigationOf("<html xmlns:epub=\"http://www.idpf.org/2007/ops\"><body>"
                                 "<nav epub:type=\"toc\"><ol><li><a href=\"1.xhtml\">Top</a>" +
                                     repeated("<ol><li>") + "<a href=\"1.xhtml\">Deep</a>" +
                                     repeated("</li></ol>") + "</li></ol></nav></body></html>",
                                 true)
                 .join(u'|');
         },
         QStringLiteral("1 Top")},
        {"NCX",
         [&] {
             // Each point is left open here, so repeating it nests the points instead of listing
             // them side by side.
             const QByteArray point = "<navPoint><navLabel><text>P</text></navLabel>"
                                      "<content src=\"1.xhtml\"/>";
             // The 20 labelled points hold 200,000 bare ones, hence Depth + 20 closing tags.
             return navigationOf("<ncx><navMap>" + repeated(point, 20) + repeated("<navPoint>") +
                                     repeated("</navPoint>", Depth + 20) + "</navMap></ncx>",
                                 false)
                 .join(u'|');
         },
         ncxLevels},
        {"RTF groups",
         [&] {
             // Unlike the navigation cases, the text in the innermost group is kept.
             const std::optional<QString> text =
                 rtfToPlainText("{\\rtf1 top " + repeated("{") + "deep" + repeated("}") + " end}");
             return text ? text->simplified() : QStringLiteral("no RTF");
         },
         QStringLiteral("top deep end")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reader);
        // An expectation that does not stop the test, so the remaining readers still run after a
        // mismatch.
        EXPECT_EQ(c.read(), c.expected);
    }
}
