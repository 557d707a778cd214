#include "formats/fb2/Fb2Conversion.h"

#include "formats/ZipArchive.h"
#include "formats/html/HtmlEntities.h"
#include "formats/html/TextSink.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <vector>

namespace {

bool isZip(const QByteArray& bytes) {
    return bytes.startsWith("PK\x03\x04") || bytes.startsWith("PK\x05\x06");
}

// The document's characters: a byte-order mark (or UTF-16 known by its first characters),
// else the encoding its XML declaration names, else UTF-8. Empty with the reason set when the
// encoding is not one this reader knows.
QString decodeDocument(const QByteArray& bytes, QString& error) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringDecoder::Utf8).decode(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
    // UTF-16 without a mark, known by how "<?" stands in it.
    if (bytes.startsWith(QByteArray("<\0?\0", 4)))
        return QStringDecoder(QStringDecoder::Utf16LE).decode(bytes);
    if (bytes.startsWith(QByteArray("\0<\0?", 4)))
        return QStringDecoder(QStringDecoder::Utf16BE).decode(bytes);
    QByteArray encoding = "UTF-8";
    if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        const QString declaration = QString::fromLatin1(bytes.left(end < 0 ? 200 : end));
        static const QRegularExpression named(
            QStringLiteral(R"(encoding\s*=\s*["']([A-Za-z0-9._:-]+)["'])"));
        const QRegularExpressionMatch match = named.match(declaration);
        if (match.hasMatch()) encoding = match.captured(1).toLatin1();
    }
    QStringDecoder decoder(encoding.constData());
    if (!decoder.isValid()) {
        error = QStringLiteral("its encoding ") + QString::fromLatin1(encoding) +
                QStringLiteral(" is not one Folvane knows");
        return QString();
    }
    return decoder.decode(bytes);
}

// Gathers the text of a FictionBook document, element by element.
class Fb2Reader {
  public:
    explicit Fb2Reader(const QString& document) : xml_(document) {
        xml_.setEntityResolver(&entities_);
    }

    ConvertedBook read() {
        ConvertedBook result;
        if (!xml_.readNextStartElement() || xml_.name() != QLatin1String("FictionBook")) {
            result.failure =
                xml_.hasError() ? damaged() : QStringLiteral("it is not a FictionBook book");
            return result;
        }
        QStringList authors;
        while (xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            if (name == QLatin1String("description")) {
                readDescription(result.title, authors);
            } else if (name == QLatin1String("body")) {
                const QString kind = xml_.attributes().value(QLatin1String("name")).toString();
                const bool notes = kind == QLatin1String("notes") ||
                                   kind == QLatin1String("comments") ||
                                   kind == QLatin1String("footnotes");
                TextSink& sink = notes ? notes_ : main_;
                sink.blockBreak(2);
                readBlock(sink, !notes);
            } else {
                xml_.skipCurrentElement(); // pictures and anything else
            }
        }
        if (xml_.hasError()) {
            result.failure = damaged();
            return result;
        }
        result.authors = authors;
        // The sections' titles, each where its text begins; a body's own title only when
        // no section has one.
        const std::vector<Heading>& headings = sections_.empty() ? bodyTitles_ : sections_;
        for (const Heading& h : headings) {
            const qsizetype place = main_.anchors()[h.anchor].second;
            if (place >= 0) result.contents.push_back({h.level, h.title, place});
        }
        result.text = main_.take();
        if (!notes_.isEmpty()) {
            if (!result.text.isEmpty()) result.text += QStringLiteral("\r\n");
            result.text += notes_.take();
        }
        if (result.text.trimmed().isEmpty()) {
            result.text.clear();
            result.failure = QStringLiteral("it holds no text");
            return result;
        }
        result.documents = 1;
        return result;
    }

  private:
    QString damaged() const {
        return QStringLiteral("it is damaged at line %1 (%2)")
            .arg(xml_.lineNumber())
            .arg(xml_.errorString());
    }

    // The text of the current element, all of it, as one line.
    QString plainText() {
        return xml_.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
    }

    void readDescription(QString& title, QStringList& authors) {
        while (xml_.readNextStartElement()) {
            if (xml_.name() != QLatin1String("title-info")) {
                xml_.skipCurrentElement();
                continue;
            }
            while (xml_.readNextStartElement()) {
                if (xml_.name() == QLatin1String("book-title")) {
                    title = plainText();
                } else if (xml_.name() == QLatin1String("author")) {
                    QStringList parts;
                    QString nickname;
                    while (xml_.readNextStartElement()) {
                        const QStringView part = xml_.name();
                        if (part == QLatin1String("first-name") ||
                            part == QLatin1String("middle-name") ||
                            part == QLatin1String("last-name")) {
                            const QString text = plainText();
                            if (!text.isEmpty()) parts << text;
                        } else if (part == QLatin1String("nickname")) {
                            nickname = plainText();
                        } else {
                            xml_.skipCurrentElement();
                        }
                    }
                    const QString author = parts.isEmpty() ? nickname : parts.join(u' ');
                    if (!author.isEmpty()) authors << author;
                } else {
                    xml_.skipCurrentElement();
                }
            }
        }
    }

    // How an element lays out: its own paragraph, a line of its own, a container of blocks,
    // a table row, a cell, an empty line, something never shown, or text within a line.
    enum class Layout { Paragraph, Line, Blocks, Row, Cell, EmptyLine, Hidden, Inline };

    static Layout layoutOf(QStringView name) {
        static const QStringList paragraphs = {QStringLiteral("p"), QStringLiteral("subtitle"),
                                               QStringLiteral("text-author")};
        static const QStringList blocks = {
            QStringLiteral("section"),    QStringLiteral("title"), QStringLiteral("epigraph"),
            QStringLiteral("cite"),       QStringLiteral("poem"),  QStringLiteral("stanza"),
            QStringLiteral("annotation"), QStringLiteral("table"), QStringLiteral("body")};
        const QString n = name.toString();
        if (paragraphs.contains(n)) return Layout::Paragraph;
        if (n == QLatin1String("v")) return Layout::Line;
        if (blocks.contains(n)) return Layout::Blocks;
        if (n == QLatin1String("tr")) return Layout::Row;
        if (n == QLatin1String("td") || n == QLatin1String("th")) return Layout::Cell;
        if (n == QLatin1String("empty-line")) return Layout::EmptyLine;
        if (n == QLatin1String("image") || n == QLatin1String("binary")) return Layout::Hidden;
        return Layout::Inline;
    }

    // Reads the current element, a body, into the sink, up to its end tag. The elements
    // open inside it are kept on a stack of their own, not in calls, so that a book nested
    // as deep as its file allows is read as well as any other. With `headings`, the titles
    // of its sections (and its own title) are kept for the book's contents.
    void readBlock(TextSink& sink, bool headings) {
        // An element open inside the one read: whether it is a title (whose elements are
        // lines) or a section, and the break that follows its end.
        struct Open {
            bool title;
            int breakAfter;
            bool section = false;
        };
        std::vector<Open> open{{false, 0}};
        int depth = 0;                           // the sections open
        size_t headingOpen = 0;                  // the stack's size with the title kept open, or 0
        std::vector<Heading>* heading = nullptr; // where that title goes
        while (!xml_.atEnd()) {
            const QXmlStreamReader::TokenType token = xml_.readNext();
            if (token == QXmlStreamReader::EndElement) {
                if (open.size() == headingOpen) {
                    Heading& h = heading->back();
                    h.title = cleanContentsTitle(h.title);
                    if (h.title.isEmpty()) heading->pop_back();
                    headingOpen = 0;
                }
                const Open ended = open.back();
                open.pop_back();
                if (ended.section) --depth;
                if (ended.breakAfter > 0) sink.blockBreak(ended.breakAfter);
                if (open.empty()) return;
                continue;
            }
            if (token == QXmlStreamReader::Characters) {
                sink.text(xml_.text());
                if (headingOpen > 0) heading->back().title += xml_.text();
                continue;
            }
            if (token != QXmlStreamReader::StartElement) continue;
            const QStringView name = xml_.name();
            if (open.back().title) {
                // A title: each of its paragraphs a line, the lines of one title together.
                if (name == QLatin1String("empty-line")) {
                    xml_.skipCurrentElement();
                } else {
                    sink.blockBreak(1);
                    open.push_back({false, 1});
                    if (headingOpen > 0) heading->back().title += QLatin1Char(' ');
                }
                continue;
            }
            switch (layoutOf(name)) {
            case Layout::Paragraph:
                sink.blockBreak(2);
                open.push_back({false, 2});
                break;
            case Layout::Line:
            case Layout::Row:
                sink.blockBreak(1);
                open.push_back({false, 1});
                break;
            case Layout::Blocks: {
                sink.blockBreak(2);
                const bool title = name == QLatin1String("title");
                // A section's title, or the body's own: an entry of the contents, placed
                // where its text begins.
                if (title && headings && headingOpen == 0 &&
                    (open.back().section || open.size() == 1)) {
                    heading = open.size() == 1 ? &bodyTitles_ : &sections_;
                    heading->push_back({std::max(depth, 1), QString(), sink.anchors().size()});
                    sink.anchor(QString());
                    headingOpen = open.size() + 1;
                }
                const bool section = name == QLatin1String("section");
                if (section) ++depth;
                open.push_back({title, 2, section});
                break;
            }
            case Layout::Cell:
                sink.cellStart();
                open.push_back({false, 0});
                break;
            case Layout::EmptyLine:
                sink.blockBreak(3);
                xml_.skipCurrentElement();
                break;
            case Layout::Hidden:
                xml_.skipCurrentElement();
                break;
            case Layout::Inline:
                open.push_back({false, 0});
                break;
            }
        }
    }

    // A title kept for the contents: its level, its text, and its anchor in the main text.
    struct Heading {
        int level;
        QString title;
        size_t anchor;
    };

    QXmlStreamReader xml_;
    HtmlEntityResolver entities_;
    std::vector<Heading> sections_;   // the sections' titles
    std::vector<Heading> bodyTitles_; // the bodies' own titles
    TextSink main_;
    TextSink notes_;
};

ConvertedBook fromDocument(const QByteArray& bytes) {
    QString error;
    const QString document = decodeDocument(bytes, error);
    if (!error.isEmpty()) return ConvertedBook::failed(error);
    return Fb2Reader(document).read();
}

} // namespace

ConvertedBook ConvertFromFb2(const QByteArray& bytes, qint64 maxBytes) {
    if (!isZip(bytes)) return fromDocument(bytes);
    ZipArchive archive(maxBytes);
    if (!archive.openData(bytes)) return ConvertedBook::failed(archive.reason());
    QStringList books;
    for (const QString& name : archive.names())
        if (name.endsWith(QLatin1String(".fb2"), Qt::CaseInsensitive)) books << name;
    if (books.isEmpty())
        return ConvertedBook::failed(
            QStringLiteral("it is a ZIP archive that holds no FictionBook (.fb2) file"));
    if (books.size() > 1)
        return ConvertedBook::failed(
            QStringLiteral("it is a ZIP archive that holds %1 FictionBook files, not one")
                .arg(books.size()));
    const std::optional<QByteArray> document = archive.read(books.first());
    if (!document) return ConvertedBook::failed(archive.reason());
    return fromDocument(*document);
}
