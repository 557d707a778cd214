// EPUB books made here by hand, one rule or one fault each, and books made by pandoc from the
// shared books.
#include "formats/epub/EpubConversion.h"
#include "support/EpubMaker.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
QString s(const char* text) {
    return QString::fromUtf8(text);
}

// Gives each test its own temporary folder, which is deleted with its files when the test ends.
class Epub : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    // Writes the files as an EPUB book and returns its path.
    QString book(const std::vector<ZipFile>& files,
                 const QString& name = QStringLiteral("b.epub")) {
        // A second book with the same name in one test takes the path of the first, so tests that
        // build several books pass a name for each.
        const QString path = dir.path() + QLatin1Char('/') + name;
        const QString error = writeZip(path, files);
        // A failed write is reported here but does not stop the test; the path is returned all the
        // same.
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return path;
    }
};

// A hand-made EPUB 3: the package in a folder of its own, documents in others reached by
// "..", a name with a blank written as %20, a spine in another order than the manifest, a
// cover picture in the spine, a note marked non-linear that comes first in the spine.
std::vector<ZipFile> handMadeEpub3() {
    // The package lies in OEBPS/package, and the paths in its manifest are resolved from there:
    // "../text/part%201.xhtml" leads to the entry "OEBPS/text/part 1.xhtml", after the ".." is
    // applied and the %20 decoded.
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OEBPS/package/content.opf"));
    files.push_back({QStringLiteral("OEBPS/text/part 1.xhtml"),
                     xhtmlDocument("<section><h1>Chapter One</h1><p>It was a <em>dark</em> "
                                   "and stormy night&#8212;or so they said.</p>"
                                   "<p>The rain fell &amp; fell.</p></section>")});
    files.push_back({QStringLiteral("OEBPS/text/deeper/two.xhtml"),
                     xhtmlDocument("<h1>Chapter Two</h1><p>Morning.<sup><a href=\"../notes/"
                                   "n.xhtml#n1\">1</a></sup></p>")});
    files.push_back({QStringLiteral("OEBPS/text/notes/n.xhtml"),
                     xhtmlDocument("<aside id=\"n1\"><p>1. A note.</p></aside>")});
    files.push_back({QStringLiteral("OEBPS/images/cover.jpg"), QByteArray("\xff\xd8\xff\xe0", 4)});
    // Authors are the creators with the role "aut" and those with no role, so Ann and Bob are kept
    // and the illustrator is left out. The spine begins with a picture and a non-linear note, so
    // neither the order of the manifest nor the plain order of the spine gives the expected text.
    files.push_back(
        {QStringLiteral("OEBPS/package/content.opf"),
         packageDocument("<dc:title>Storms &amp; Mornings</dc:title>"
                         "<dc:creator id=\"c1\">Ann Author</dc:creator>"
                         "<meta refines=\"#c1\" property=\"role\" scheme=\"marc:relators\">aut"
                         "</meta>"
                         "<dc:creator id=\"c2\">Ivy Illustrator</dc:creator>"
                         "<meta refines=\"#c2\" property=\"role\" scheme=\"marc:relators\">ill"
                         "</meta>"
                         "<dc:creator>Bob Second</dc:creator>",
                         "<item id=\"note\" href=\"../text/notes/n.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"two\" href=\"../text/deeper/two.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"one\" href=\"../text/part%201.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"cover\" href=\"../images/cover.jpg\" "
                         "media-type=\"image/jpeg\"/>",
                         "<itemref idref=\"cover\"/><itemref idref=\"note\" linear=\"no\"/>"
                         "<itemref idref=\"one\"/><itemref idref=\"two\" linear=\"yes\"/>")});
    return files;
}

} // namespace

TEST_F(Epub, HandMadeEpub3ReadsInSpineOrderWithNotesAtTheEnd) {
    const ConvertedBook text = ConvertFromEpub(readBytes(book(handMadeEpub3())));
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    EXPECT_EQ(text.title, s("Storms & Mornings"));
    EXPECT_EQ(text.author(), s("Ann Author, Bob Second"));
    // The note moves behind "Chapter Two" although the spine has it before "Chapter One". Its
    // reference mark stays directly after the word, as "Morning.1".
    EXPECT_EQ(text.text, s("Storms & Mornings\r\nAnn Author, Bob Second\r\n\r\n"
                           "Chapter One\r\n\r\n"
                           "It was a dark and stormy night\xe2\x80\x94or so they said.\r\n\r\n"
                           "The rain fell & fell.\r\n\r\n"
                           "Chapter Two\r\n\r\nMorning.1\r\n\r\n"
                           "1. A note.\r\n"));
    // The three XHTML documents count, the note among them; the cover picture in the spine does
    // not.
    EXPECT_EQ(text.documents, 3);
    EXPECT_EQ(text.notWellFormed, 0);
}

TEST_F(Epub, Epub2WithRolesAnHtmlDocumentAndObfuscatedFonts) {
    std::vector<ZipFile> files = epubFrame(QStringLiteral("content.opf"));
    // EPUB 2 gives the role as an attribute of the creator instead of a separate meta element. The
    // editor is left out, and the blanks and the line break in the title shrink to "Old Book". The
    // spine's toc names an id that the manifest lacks, which must not matter.
    files.push_back({QStringLiteral("content.opf"),
                     "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
                     "version=\"2.0\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                     "xmlns:opf=\"http://www.idpf.org/2007/opf\">"
                     "<dc:title>  Old \n Book </dc:title>"
                     "<dc:creator opf:role=\"edt\">Ed Editor</dc:creator>"
                     "<dc:creator opf:role=\"aut\">Olga Old</dc:creator></metadata>"
                     "<manifest><item id=\"a\" href=\"a.html\" media-type=\"text/html\"/>"
                     "<item id=\"f\" href=\"font.otf\" media-type=\"font/otf\"/></manifest>"
                     "<spine toc=\"ncx\"><itemref idref=\"a\"/></spine></package>"});
    // This is HTML but not XML: the paragraphs, body and html are never closed, br has no slash,
    // and &eacute; is not one of the entities XML predefines. The text has to come out all the
    // same.
    files.push_back({QStringLiteral("a.html"),
                     "<html><head><title>x</title></head><body><p>Caf&eacute;<br>open<p>Bye"});
    files.push_back({QStringLiteral("font.otf"), "scrambled"});
    // An encryption.xml alone does not mean that a book is locked. This one lists only a font,
    // under the font-embedding algorithm, so the text is still readable; the DRM case further down
    // names a spine document instead.
    files.push_back({QStringLiteral("META-INF/encryption.xml"),
                     "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                     "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                     "<enc:EncryptionMethod Algorithm=\"http://www.idpf.org/2008/embedding\"/>"
                     "<enc:CipherData><enc:CipherReference URI=\"font.otf\"/></enc:CipherData>"
                     "</enc:EncryptedData></encryption>"});
    const ConvertedBook text = ConvertFromEpub(readBytes(book(files)));
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    EXPECT_EQ(text.text, s("Old Book\r\nOlga Old\r\n\r\nCaf\xc3\xa9\r\nopen\r\n\r\nBye\r\n"));
    // The document is read although it fails as XML, and this count is the only trace of that.
    EXPECT_EQ(text.notWellFormed, 1);
}

// The navigation document read as part of the book: its table of contents shows, the
// landmarks and the page list that the book hides give no text (one book printed a line for
// each of its printed pages before its first chapter).
TEST_F(Epub, NavigationTheBookHidesGivesNoText) {
    QByteArray pages;
    for (int page = 1; page <= 92; ++page)
        pages += "<li><a href=\"2.xhtml#p" + QByteArray::number(page) + "\">" +
                 QByteArray::number(page) + "</a></li>";
    // The empty first body only holds a place. simpleEpub puts the documents from index 2 on, so
    // files[2] is OPS/1.xhtml, and its bytes are replaced below with a whole navigation document.
    std::vector<ZipFile> files = simpleEpub({{}, "<h1>Chapter One</h1><p>It began.</p>"});
    // The hidden attribute has an empty value, and its presence alone must hide the element. The
    // two hidden lists hold "Guide", "Start" and 92 page numbers, none of which may reach the
    // text.
    files[2].bytes =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/"
        "xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title>"
        "</head><body><nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1><ol><li>"
        "<a href=\"2.xhtml\">Chapter One</a></li></ol></nav>\n"
        "<nav epub:type=\"landmarks\" hidden=\"\"><h2>Guide</h2><ol><li><a "
        "epub:type=\"bodymatter\" href=\"2.xhtml\">Start</a></li></ol></nav>\n"
        "<nav epub:type=\"page-list\" hidden=\"\"><ol>" +
        pages + "</ol></nav></body></html>\n";
    const ConvertedBook text = ConvertFromEpub(readBytes(book(files)));
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    EXPECT_EQ(text.notWellFormed, 0);
    // "Chapter One" comes twice, and rightly: once as the link in the visible table of contents
    // and once as the heading of the chapter.
    EXPECT_EQ(text.text, s("Contents\r\n\r\nChapter One\r\n\r\nChapter One\r\n\r\nIt began.\r\n"));
}

// A book made as books are made: a cover page, a cover drawn in SVG, a title page with a
// publisher's logo, the navigation document in the spine with its landmarks and page list
// hidden, and verse with its line numbers beside the lines. Its text holds the book's words
// once each (the title page gives the title and author, which are not written above it
// again), and nothing of its pictures, its hidden lists or its markup.
TEST_F(Epub, BookMadeLikeARealOne) {
    // Wraps a body in a head with a title and a stylesheet link, as real books have. That title is
    // "The Waste Land" in every document, so reading the head as text would repeat it five times.
    const auto document = [](const QByteArray& body) {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!DOCTYPE html>\n<html "
               "xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/"
               "ops\" xml:lang=\"en\"><head><title>The Waste Land</title><link rel=\"stylesheet\" "
               "type=\"text/css\" href=\"../Styles/style.css\"/></head>\n<body>" +
               body + "</body></html>\n";
    };
    std::vector<ZipFile> files = epubFrame(QStringLiteral("OEBPS/content.opf"));
    files.push_back({QStringLiteral("OEBPS/Text/cover.xhtml"),
                     document("<div class=\"cover\"><img src=\"../Images/cover.jpg\" "
                              "alt=\"cover\"/></div>")});
    // The title element inside the SVG holds a picture's file name. It belongs to the drawing and
    // must not be read as a line of the book.
    files.push_back(
        {QStringLiteral("OEBPS/Text/titlepage.xhtml"),
         document("<div><svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3."
                  "org/1999/xlink\" version=\"1.1\" width=\"100%\" height=\"100%\" "
                  "viewBox=\"0 0 1072 1448\" preserveAspectRatio=\"none\"><title>"
                  "1125paperwhite3.jpg</title><image width=\"1072\" height=\"1448\" "
                  "xlink:href=\"../Images/1125paperwhite3.jpg\"/></svg></div>")});
    // This is the first document that gives text, and it holds both the title and the author, so
    // the conversion writes no title lines of its own. The alt texts of its two pictures must not
    // appear.
    files.push_back({QStringLiteral("OEBPS/Text/title.xhtml"),
                     document("<section epub:type=\"titlepage\"><p><img src=\"../Images/"
                              "1125paperwhite3.jpg\" alt=\"1125paperwhite3.jpg\"/></p>"
                              "<h1 class=\"title\">The Waste "
                              "Land</h1>\n<p class=\"author\">T. S. Eliot</p>\n<p><img "
                              "src=\"../Images/logo.png\" alt=\"titlepage\"/></p></section>")});
    QByteArray pages;
    for (int page = 1; page <= 30; ++page)
        pages += "<li><a href=\"Text/ch1.xhtml#p" + QByteArray::number(page) + "\">" +
                 QByteArray::number(page) + "</a></li>\n";
    // The navigation document is part of the spine, so its visible list is read as a page of the
    // book. Its landmarks and page list are hidden and give nothing.
    files.push_back(
        {QStringLiteral("OEBPS/nav.xhtml"),
         document("<nav epub:type=\"toc\" id=\"toc\"><h1>Contents</h1><ol><li><a "
                  "href=\"Text/ch1.xhtml\">I. The Burial of the Dead</a></li></ol></nav>\n"
                  "<nav epub:type=\"landmarks\" hidden=\"\"><ol><li><a epub:type=\"cover\" "
                  "href=\"Text/cover.xhtml\">cover</a></li><li><a epub:type=\"titlepage\" "
                  "href=\"Text/title.xhtml\">titlepage</a></li></ol></nav>\n"
                  "<nav epub:type=\"page-list\" hidden=\"\"><ol>" +
                  pages + "</ol></nav>")});
    // Each line number directly follows the verse in the markup, with no blank between them. The
    // page break is an empty element whose title attribute "1" is not text.
    files.push_back(
        {QStringLiteral("OEBPS/Text/ch1.xhtml"),
         document("<h2>I. The Burial of the Dead</h2>\n<div class=\"poem\">\n"
                  "<span epub:type=\"pagebreak\" id=\"p1\" title=\"1\"/>"
                  "<p class=\"line\">Summer surprised us, coming over the Starnbergersee</p>\n"
                  "<p class=\"line\">With a shower of rain; we stopped in the colonnade,</p>\n"
                  "<p class=\"line\">And went on in sunlight, into the Hofgarten,"
                  "<span class=\"linenum\">10</span></p>\n"
                  "<p class=\"line\">I will show you fear in a handful of dust."
                  "<span class=\"linenum\">30</span></p>\n</div>")});
    files.push_back({QStringLiteral("OEBPS/Images/cover.jpg"), QByteArray("\xff\xd8\xff", 3)});
    files.push_back(
        {QStringLiteral("OEBPS/content.opf"),
         packageDocument("<dc:title>The Waste Land</dc:title><dc:creator>T. S. Eliot"
                         "</dc:creator>",
                         "<item id=\"cover\" href=\"Text/cover.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"titlepage\" href=\"Text/titlepage.xhtml\" "
                         "media-type=\"application/xhtml+xml\" properties=\"svg\"/>"
                         "<item id=\"title\" href=\"Text/title.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"nav\" href=\"nav.xhtml\" "
                         "media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
                         "<item id=\"ch1\" href=\"Text/ch1.xhtml\" "
                         "media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"img\" href=\"Images/cover.jpg\" media-type=\"image/jpeg\"/>",
                         "<itemref idref=\"cover\"/><itemref idref=\"titlepage\"/>"
                         "<itemref idref=\"title\"/><itemref idref=\"nav\"/>"
                         "<itemref idref=\"ch1\"/>")});
    const ConvertedBook text = ConvertFromEpub(readBytes(book(files)));
    ASSERT_TRUE(text.ok()) << text.failure.toStdString();
    EXPECT_EQ(text.notWellFormed, 0);
    // All five spine documents count, also the two cover pages that give no text.
    EXPECT_EQ(text.documents, 5);
    // The line numbers are set off by a blank, "Hofgarten, 10", whereas a superscript note mark
    // stays joined to its word in the hand-made book. The comparison uses std::string so that a
    // failure prints readable text.
    EXPECT_EQ(text.text.toStdString(), "The Waste Land\r\n\r\nT. S. Eliot\r\n\r\n"
                                       "Contents\r\n\r\nI. The Burial of the Dead\r\n\r\n"
                                       "I. The Burial of the Dead\r\n\r\n"
                                       "Summer surprised us, coming over the Starnbergersee\r\n\r\n"
                                       "With a shower of rain; we stopped in the colonnade,\r\n\r\n"
                                       "And went on in sunlight, into the Hofgarten, 10\r\n\r\n"
                                       "I will show you fear in a handful of dust. 30\r\n");
}

// The title and the authors that the package gives are the first lines of the text, unless
// the book's own first page of text already holds them: then they are not written twice.
// That page is the first document that gives text; its first lines are compared word by
// word, whatever the case, white space and punctuation.
TEST_F(Epub, TitleAndAuthorsComeOnceAtTheTop) {
    const QByteArray wasteLand = "<dc:title>The Waste Land</dc:title>"
                                 "<dc:creator>T. S. Eliot</dc:creator>";
    // What the conversion puts on top when the first page does not already have it: the title, the
    // authors on one line, and an empty line. The cases that expect it begin with this.
    const QByteArray header = "The Waste Land\r\nT. S. Eliot\r\n\r\n";
    // Ten short paragraphs push the title down to the eleventh, too far for it to count as
    // standing at the top. The variable is not const because the last case edits it in place to
    // make its expected text. That works because a braced list is evaluated from left to right, so
    // the body has already been copied with its tags.
    QByteArray longFirstPage;
    for (int i = 1; i <= 10; ++i)
        longFirstPage += "<p>Praise, " + QByteArray::number(i) + "</p>";
    // Each entry of bodies becomes a document of its own in the spine, so the number of strings
    // decides what counts as the first page.
    struct Case {
        const char* what;
        QByteArray metadata;
        std::vector<QByteArray> bodies;
        QByteArray text;
    };
    // Whole lines are compared as words. "t.s.   eliot" and "T. S. Eliot" both come down to t, s,
    // eliot and match, a title may run over two lines, and "by" before a name or "and" between two
    // names does no harm. "Notes on The Waste Land" does not match, since the title is only part
    // of the line, nor does "Anne Author" for "Ann Author". Title and author must both be found,
    // or both lines are written.
    const Case cases[] = {
        {"a title page with the title and the author",
         wasteLand,
         {"<h1>The Waste Land</h1><p class=\"author\">T. S. Eliot</p>", "<p>April</p>"},
         "The Waste Land\r\n\r\nT. S. Eliot\r\n\r\nApril\r\n"},
        {"in other case, white space and stops",
         wasteLand,
         {"<h1>THE  WASTE\n LAND</h1>\n\n<p>  t.s.   eliot </p>"},
         "THE WASTE LAND\r\n\r\nt.s. eliot\r\n"},
        {"after a cover page that gives no text",
         wasteLand,
         {"<div><img src=\"c.jpg\" alt=\"cover\"/></div>",
          "<p>T. S. Eliot</p><h1>The Waste Land</h1>"},
         "T. S. Eliot\r\n\r\nThe Waste Land\r\n"},
        {"a title over two lines, by its author, other quotes",
         "<dc:title>Swann's Way</dc:title><dc:creator>Marcel Proust</dc:creator>",
         {"<p>In Search of Lost Time</p><h1>Swann\xe2\x80\x99s<br/>Way</h1><p>by MARCEL "
          "PROUST</p>"},
         "In Search of Lost Time\r\n\r\nSwann\xe2\x80\x99s\r\nWay\r\n\r\nby MARCEL PROUST\r\n"},
        {"two authors on one line",
         "<dc:title>Storms</dc:title><dc:creator>Ann Author</dc:creator>"
         "<dc:creator>Bob Second</dc:creator>",
         {"<h1>Storms</h1><p>Ann Author and Bob Second</p>"},
         "Storms\r\n\r\nAnn Author and Bob Second\r\n"},
        {"a title and no author",
         "<dc:title>Storms</dc:title>",
         {"<h1>Storms</h1><p>Rain.</p>"},
         "Storms\r\n\r\nRain.\r\n"},
        // The lines stay where the first page does not hold them all.
        {"a first page that does not repeat the title",
         wasteLand,
         {"<h1>Chapter One</h1><p>It began.</p>"},
         header + "Chapter One\r\n\r\nIt began.\r\n"},
        {"the title without the author",
         wasteLand,
         {"<h1>The Waste Land</h1><p>April</p>"},
         header + "The Waste Land\r\n\r\nApril\r\n"},
        {"the title inside a longer line",
         wasteLand,
         {"<h1>Notes on The Waste Land</h1><p>T. S. Eliot</p>"},
         header + "Notes on The Waste Land\r\n\r\nT. S. Eliot\r\n"},
        {"another author of a like name",
         "<dc:title>Storms</dc:title><dc:creator>Ann Author</dc:creator>",
         {"<h1>Storms</h1><p>Anne Author</p>"},
         "Storms\r\nAnn Author\r\n\r\nStorms\r\n\r\nAnne Author\r\n"},
        {"the title only in the second document",
         wasteLand,
         {"<p>A note on the text</p>", "<h1>The Waste Land</h1><p>T. S. Eliot</p>"},
         header + "A note on the text\r\n\r\nThe Waste Land\r\n\r\nT. S. Eliot\r\n"},
        {"the title below the first lines",
         wasteLand,
         {longFirstPage + "<h1>The Waste Land</h1><p>T. S. Eliot</p>"},
         header + longFirstPage.replace("<p>", "").replace("</p>", "\r\n\r\n") +
             "The Waste Land\r\n\r\nT. S. Eliot\r\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The metadata is the second argument of simpleEpub, and the counter gives each case a
        // file of its own.
        const ConvertedBook text = ConvertFromEpub(
            readBytes(book(simpleEpub(c.bodies, c.metadata), QStringLiteral("t%1.epub").arg(++n))));
        ASSERT_TRUE(text.ok()) << text.failure.toStdString();
        EXPECT_EQ(text.text.toStdString(), c.text.toStdString());
    }
}

// Every bad book gives its reason and writes nothing; an earlier text of the same name stays.
TEST_F(Epub, BadBooksGiveTheirReasonAndWriteNothing) {
    // Builds a book around a given manifest and spine, for faults that lie in the package itself.
    // It has no metadata, and the documents in more are added only where a case needs them, so
    // that just the fault under test is present.
    const auto withPackage = [](const QByteArray& manifest, const QByteArray& spine,
                                std::vector<ZipFile> more = {}) {
        std::vector<ZipFile> files = epubFrame(QStringLiteral("OPS/book.opf"));
        files.push_back({QStringLiteral("OPS/book.opf"), packageDocument({}, manifest, spine)});
        files.insert(files.end(), more.begin(), more.end());
        return files;
    };
    const QByteArray oneItem =
        "<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/>";
    const ZipFile aDoc{QStringLiteral("OPS/a.xhtml"), xhtmlDocument("<p>Text</p>")};

    std::vector<ZipFile> noContainer = simpleEpub({"<p>x</p>"});
    // Index 1 is META-INF/container.xml; the documents follow from index 2, and the package
    // document comes last. The edits below depend on this order of simpleEpub.
    noContainer.erase(noContainer.begin() + 1);
    std::vector<ZipFile> missingPackage = simpleEpub({"<p>x</p>"});
    missingPackage.pop_back();
    std::vector<ZipFile> missingDocument = simpleEpub({"<p>x</p>", "<p>y</p>"});
    // Index 3 is the second document, OPS/2.xhtml, which the manifest and the spine still name.
    missingDocument.erase(missingDocument.begin() + 3);
    // No file is added for this path, and still the reason is that it lies outside the book, not
    // that it is missing: the path is judged before anything is looked up.
    std::vector<ZipFile> absolutePackage = epubFrame(QStringLiteral("/etc/book.opf"));
    std::vector<ZipFile> drm = simpleEpub({"<p>x</p>"});
    // Here the encrypted file is a document of the spine and the algorithm is a real cipher, so no
    // text can be read.
    drm.push_back({QStringLiteral("META-INF/encryption.xml"),
                   "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
                   "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
                   "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-"
                   "cbc\"/><enc:CipherData><enc:CipherReference URI=\"OPS/1.xhtml\"/>"
                   "</enc:CipherData></enc:EncryptedData></encryption>"});
    std::vector<ZipFile> sealed = simpleEpub({"<p>x</p>"});
    // Sets the encryption on the ZIP entry itself, with no encryption.xml. Both kinds of lock must
    // give the same reason.
    sealed[2].encrypted = true;
    std::vector<ZipFile> damagedPackage = simpleEpub({"<p>x</p>"});
    damagedPackage.back().bytes = "<package><manifest><item id=\"a\"></manifest>";
    // 600 << 10 is 614,400 bytes of one letter, which packs down to very little; the size limit
    // and the damaged-entry check below both use it.
    const QByteArray page(600 << 10, 'x');
    const std::vector<ZipFile> bomb =
        simpleEpub({"<p>" + page + "</p>", "<p>" + page + "</p>", "<p>" + page + "</p>"});

    struct Case {
        const char* what;
        std::vector<ZipFile> files; // empty: the raw bytes below
        QByteArray raw;
        QString reason;
    };
    const QString drmReason = s("it is locked against copying (DRM): its text is encrypted");
    // The reasons are compared in full, with the file name or id that the book gives, so a change
    // in their wording has to be made here too. The eight bytes of the cut-short ZIP begin with
    // the right signature and are refused all the same, because an archive also needs its
    // directory. A missing href and an empty one give the same reason.
    const Case cases[] = {
        {"not a ZIP",
         {},
         "This is plain text, not a book.\n",
         s("it is not a ZIP archive, which every EPUB book is")},
        {"a ZIP cut short",
         {},
         QByteArray("PK\x03\x04\x14\0\0\0", 8),
         s("it is not a ZIP archive, which every EPUB book is")},
        {"no container",
         noContainer,
         {},
         s("it has no META-INF/container.xml, so it is not an EPUB book")},
        {"container without a package",
         epubFrame(QStringLiteral("")),
         {},
         s("its META-INF/container.xml names no package document")},
        {"package missing", missingPackage, {}, s("its package document OPS/book.opf is missing")},
        {"package outside",
         absolutePackage,
         {},
         s("its package document /etc/book.opf lies outside the book")},
        {"spine document missing",
         missingDocument,
         {},
         s("the file OPS/2.xhtml that its spine names is missing")},
        {"spine names an unknown id",
         withPackage(oneItem, "<itemref idref=\"ghost\"/>", {aDoc}),
         {},
         s("its spine names the document \"ghost\", which the package does not list")},
        {"empty spine",
         withPackage(oneItem, "", {aDoc}),
         {},
         s("its spine lists no documents to read")},
        {"spine item with an empty file name",
         withPackage("<item id=\"a\" href=\"\" media-type=\"application/xhtml+xml\"/>",
                     "<itemref idref=\"a\"/>", {aDoc}),
         {},
         s("its spine names the document \"a\", whose file name in the package is empty")},
        {"spine item without a file name",
         withPackage("<item id=\"a\" media-type=\"application/xhtml+xml\"/>",
                     "<itemref idref=\"a\"/>", {aDoc}),
         {},
         s("its spine names the document \"a\", whose file name in the package is empty")},
        {"path up and out",
         withPackage("<item id=\"a\" href=\"../../../etc/passwd\" "
                     "media-type=\"application/xhtml+xml\"/>",
                     "<itemref idref=\"a\"/>"),
         {},
         s("its spine names the file ../../../etc/passwd, which lies outside the book")},
        {"path to the web",
         withPackage("<item id=\"a\" href=\"http://example.org/a.xhtml\" "
                     "media-type=\"application/xhtml+xml\"/>",
                     "<itemref idref=\"a\"/>"),
         {},
         s("its spine names the file http://example.org/a.xhtml, which lies outside the book")},
        {"DRM", drm, {}, drmReason},
        {"encrypted ZIP entry", sealed, {}, drmReason},
        {"no text",
         withPackage(oneItem, "<itemref idref=\"a\"/>",
                     {{QStringLiteral("OPS/a.xhtml"), xhtmlDocument("<img src=\"x.png\"/>")}}),
         {},
         s("it holds no text")},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.path() + QStringLiteral("/bad%1.epub").arg(++n);
        // A case without files is written as raw bytes, because writeZip could not produce
        // something that is not an archive.
        if (c.files.empty())
            writeBytes(path, c.raw);
        else
            ASSERT_EQ(writeZip(path, c.files), QString());
        const ConvertedBook text = ConvertFromEpub(readBytes(path));
        EXPECT_FALSE(text.ok());
        EXPECT_EQ(text.failure, c.reason);
        // A failed conversion must not hand back the part of the text it had read before the
        // fault.
        EXPECT_TRUE(text.text.isEmpty());
    }

    // What is unpacked is counted as it comes out: three documents of 600 KB pass a limit of
    // 1 MB on the second one, whatever the archive says of their size.
    const QString bombPath = book(bomb, QStringLiteral("bomb.epub"));
    // The archive stays below 20,000 bytes although it holds over 1.8 million, so a check of the
    // file's own size would not notice it.
    EXPECT_LT(QFileInfo(bombPath).size(), 20000);
    // The second argument is the limit in bytes. With 1,048,576 the first document's 614,400 fit,
    // and the second brings the sum to 1,228,800, which is too many.
    const ConvertedBook bombText = ConvertFromEpub(readBytes(bombPath), qint64(1) << 20);
    EXPECT_FALSE(bombText.ok());
    EXPECT_EQ(bombText.failure, s("it unpacks to more than 1 MB, which no book needs: it may be "
                                  "a zip bomb"));
    // The same book passes under 2,097,152 bytes, since its three documents come to about
    // 1,843,200. This shows that the total is what counts and not how tightly the data is packed.
    EXPECT_TRUE(ConvertFromEpub(readBytes(bombPath), qint64(2) << 20).ok());

    // Only the start of the reason is checked, up to the line number; what follows describes the
    // XML error.
    const ConvertedBook damaged =
        ConvertFromEpub(readBytes(book(damagedPackage, QStringLiteral("d.epub"))));
    EXPECT_TRUE(
        damaged.failure.startsWith(s("its package document OPS/book.opf is damaged (line 1")))
        << damaged.failure.toStdString();

    // A document whose packed bytes were changed fails its check when it is unpacked.
    QByteArray bytes =
        readBytes(book(simpleEpub({"<p>" + page + "</p>"}), QStringLiteral("c.epub")));
    // A local file header has 30 fixed bytes and then the name, so the name's first occurrence
    // minus 30 is where the header begins. The archive's directory repeats the name, but it stands
    // at the end of the file.
    const qsizetype header = bytes.indexOf("OPS/1.xhtml") - 30; // its local header
    ASSERT_GE(header, 0);
    // Makes sure that a local header was really found before its fields are used as offsets.
    ASSERT_EQ(bytes.mid(header, 4), QByteArray("PK\x03\x04", 4));
    // ZIP numbers are little-endian. The casts to uchar keep a byte of 80 or more from turning
    // negative where char is signed.
    const auto u16 = [&bytes](qsizetype at) {
        return int(uchar(bytes[at])) | int(uchar(bytes[at + 1])) << 8;
    };
    // The lengths of the name and of the extra field stand at 26 and 28 in the header, and the
    // packed data follows both. With the 11 characters of this name and no extra field, it begins
    // at header + 41.
    const qsizetype data = header + 30 + u16(header + 26) + u16(header + 28);
    // XOR with a value other than zero always changes the byte. Deflate cannot shrink 600 KB below
    // some 590 bytes, so byte 40 lies within the packed data.
    bytes[data + 40] = char(bytes[data + 40] ^ 0x55);
    const ConvertedBook crc = ConvertFromEpub(bytes);
    EXPECT_FALSE(crc.ok());
    // The text in the brackets is left open, because the changed byte may be noticed while
    // unpacking or only by the checksum afterwards.
    EXPECT_TRUE(crc.failure.startsWith(s("its file OPS/1.xhtml is damaged (")))
        << crc.failure.toStdString();
}

// Books made by pandoc, a common tool that writes EPUB 2 and EPUB 3, from the first part of a
// shared book: its paragraphs under three headings.
TEST_F(Epub, BooksMadeByPandocFromASharedBook) {
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) GTEST_SKIP() << "pandoc is not installed";
    QFile source(QStringLiteral(FOLVANE_SHARED_DIR "/books/swanns-way.txt"));
    if (!source.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the shared books are not beside the project";
    QStringList paragraphs;
    QString current;
    QTextStream in(&source);
    // Gathers the first 240 paragraphs. Lines are joined with a blank until an empty line ends the
    // paragraph, and several empty lines in a row add nothing.
    while (!in.atEnd() && paragraphs.size() < 240) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty()) {
            // simplified() removes the blank that comes before the first line and shrinks runs of
            // blanks, as the conversion does with the white space of a paragraph.
            if (!current.isEmpty()) paragraphs.append(current.simplified());
            current.clear();
        } else {
            current += QLatin1Char(' ') + line;
        }
    }
    // The expected number of documents and headings depends on exactly 240 paragraphs, so a
    // shorter source stops the test here.
    ASSERT_EQ(paragraphs.size(), 240);

    QString html = QStringLiteral("<html><head><title>x</title></head><body>");
    // Pandoc's title page holds the title and the author: they are not written again above it.
    QString expected = s("Swann\xe2\x80\x99s Way\r\n\r\nMarcel Proust\r\n\r\n");
    // Builds pandoc's input and the expected text side by side, so that both hold the same
    // paragraphs in the same order.
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // A heading comes before the paragraphs 0, 80 and 160, which gives Part 1, Part 2 and Part
        // 3.
        if (i % 80 == 0) {
            const QString heading = QStringLiteral("Part %1").arg(i / 80 + 1);
            html += QStringLiteral("<h1>") + heading + QStringLiteral("</h1>\n");
            expected += heading + QStringLiteral("\r\n\r\n");
        }
        // The paragraph is escaped for the HTML but added to the expected text as it is, because
        // the conversion has to decode the character references again.
        html += QStringLiteral("<p>") + paragraphs[i].toHtmlEscaped() + QStringLiteral("</p>\n");
        // An empty line separates paragraphs, while the last one ends with a single CR LF, as
        // every converted text does.
        expected += paragraphs[i] + (i + 1 < paragraphs.size() ? QStringLiteral("\r\n\r\n")
                                                               : QStringLiteral("\r\n"));
    }
    html += QStringLiteral("</body></html>\n");
    const QString input = writeIn(dir, QStringLiteral("in.html"), html.toUtf8());

    for (const char* format : {"epub2", "epub3"}) {
        SCOPED_TRACE(format);
        const QString output =
            dir.path() + QLatin1Char('/') + QString::fromLatin1(format) + QStringLiteral(".epub");
        QProcess p;
        // The title and the author are given as metadata, from which pandoc makes its title page;
        // this title takes the place of the "x" in the head of the input.
        p.start(pandoc,
                {QStringLiteral("-f"), QStringLiteral("html"), QStringLiteral("-t"),
                 QString::fromLatin1(format), QStringLiteral("--metadata"),
                 s("title=Swann\xe2\x80\x99s Way"), QStringLiteral("--metadata"),
                 QStringLiteral("author=Marcel Proust"), QStringLiteral("-o"), output, input});
        // Allows two minutes, since pandoc may be slow to start; a run that takes longer fails the
        // test instead of hanging it.
        ASSERT_TRUE(p.waitForFinished(120000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const ConvertedBook text = ConvertFromEpub(readBytes(output));
        ASSERT_TRUE(text.ok()) << text.failure.toStdString();
        EXPECT_EQ(text.notWellFormed, 0);
        EXPECT_EQ(text.documents, 4); // the title page and one document per heading
        // The sizes are compared on their own first, which tells missing or extra text apart from
        // changed text.
        EXPECT_EQ(text.text.size(), expected.size());
        // The texts are compared inside EXPECT_TRUE, not with EXPECT_EQ, so that a failure prints
        // the position of the first difference and not two whole texts. The form of std::mismatch
        // with both ends given stays within the shorter text when the lengths differ.
        EXPECT_TRUE(text.text == expected)
            << "first difference at "
            << std::mismatch(text.text.begin(), text.text.end(), expected.begin(), expected.end())
                       .first -
                   text.text.begin();
    }
}
