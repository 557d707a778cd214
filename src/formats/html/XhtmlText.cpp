#include "formats/html/XhtmlText.h"

#include "formats/TextDecoding.h"
#include "formats/html/HtmlEntities.h"

#include <QHash>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// What an element does to the text around it.
enum class Kind {
    Inline,    // nothing: its text runs on
    Line,      // a block: starts and ends a line
    Paragraph, // a block set apart by an empty line before and after
    Pre,       // a paragraph whose text keeps its blanks and line breaks
    Cell,      // a table cell: a tab before it when the row holds text
    Break,     // <br>
    Image,     // its alt text
    Dropped,   // left out with all it holds
    Head,      // the head of the document: left out
};

Kind kindOf(QStringView name) {
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> k;
        for (const char* n : {"p", "h1", "h2", "h3", "h4", "h5", "h6", "blockquote", "hr", "table",
                              "ul", "ol", "dl", "figure"})
            k.insert(QString::fromLatin1(n), Kind::Paragraph);
        for (const char* n :
             {"html",     "body",   "div",     "section",  "article",    "header",  "footer",
              "nav",      "aside",  "main",    "li",       "dt",         "dd",      "tr",
              "thead",    "tbody",  "tfoot",   "caption",  "figcaption", "address", "center",
              "fieldset", "legend", "details", "summary",  "hgroup",     "menu",    "form",
              "option",   "dialog", "listing", "plaintext"})
            k.insert(QString::fromLatin1(n), Kind::Line);
        for (const char* n : {"script", "style", "title", "template"})
            k.insert(QString::fromLatin1(n), Kind::Dropped);
        k.insert(QStringLiteral("pre"), Kind::Pre);
        k.insert(QStringLiteral("td"), Kind::Cell);
        k.insert(QStringLiteral("th"), Kind::Cell);
        k.insert(QStringLiteral("br"), Kind::Break);
        k.insert(QStringLiteral("img"), Kind::Image);
        k.insert(QStringLiteral("head"), Kind::Head);
        return k;
    }();
    return kinds.value(name.toString().toLower(), Kind::Inline);
}

// Follows the elements of a document and passes its text to the sink.
class Walker {
  public:
    explicit Walker(TextSink& sink) : sink_(sink) {}

    void start(QStringView name, const std::optional<QString>& alt) {
        if (dropped_ > 0) {
            ++dropped_;
            return;
        }
        const Kind kind = kindOf(name);
        blockEdge(kind);
        switch (kind) {
        case Kind::Pre:
            ++pre_;
            break;
        case Kind::Cell:
            sink_.cellStart();
            break;
        case Kind::Break:
            sink_.lineBreak();
            break;
        case Kind::Image:
            if (alt) sink_.text(*alt);
            break;
        case Kind::Dropped:
        case Kind::Head:
            dropped_ = 1;
            break;
        default:
            break;
        }
    }

    void end(QStringView name) {
        if (dropped_ > 0) {
            --dropped_;
            return;
        }
        const Kind kind = kindOf(name);
        blockEdge(kind);
        if (kind == Kind::Pre && pre_ > 0) --pre_;
    }

    void text(QStringView s) {
        if (dropped_ == 0) sink_.text(s, pre_ > 0);
    }

    // The forgiving reader's view: nothing it skips is nested, and the body ends a head
    // that was never closed.
    void body() { dropped_ = 0; }
    bool dropping() const { return dropped_ > 0; }

  private:
    // The break a block gives where it starts and again where it ends: a line of its own, or
    // an empty line around a paragraph or preformatted text.
    void blockEdge(Kind kind) {
        if (kind == Kind::Line)
            sink_.blockBreak(1);
        else if (kind == Kind::Paragraph || kind == Kind::Pre)
            sink_.blockBreak(2);
    }

    TextSink& sink_;
    int dropped_ = 0; // depth inside an element that is left out
    int pre_ = 0;
};

bool readAsXml(const QByteArray& document, TextSink& sink) {
    QXmlStreamReader xml(document);
    HtmlEntityResolver resolver;
    xml.setEntityResolver(&resolver);
    Walker walker(sink);
    const QString altName = QStringLiteral("alt");
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            std::optional<QString> alt;
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& a : attributes)
                if (a.name() == altName && a.namespaceUri().isEmpty()) alt = a.value().toString();
            walker.start(xml.name(), alt);
            break;
        }
        case QXmlStreamReader::EndElement:
            walker.end(xml.name());
            break;
        case QXmlStreamReader::Characters:
            walker.text(xml.text());
            break;
        case QXmlStreamReader::EntityReference: {
            const QString value = HtmlEntity(xml.name());
            walker.text(value.isEmpty()
                            ? QStringLiteral("&") + xml.name().toString() + QStringLiteral(";")
                            : value);
            break;
        }
        default:
            break;
        }
    }
    return !xml.hasError();
}

// The forgiving reader: tags, comments and declarations are found by their brackets, in a
// single pass; nothing needs to be closed or nested right.
class SoupReader {
  public:
    SoupReader(const QString& text, TextSink& sink) : s_(text), n_(text.size()), walker_(sink) {}

    void run() {
        while (p_ < n_) {
            const qsizetype lt = s_.indexOf(QLatin1Char('<'), p_);
            const qsizetype textEnd = lt < 0 ? n_ : lt;
            if (textEnd > p_) walker_.text(DecodeCharacterReferences(view(p_, textEnd)));
            p_ = textEnd;
            if (p_ < n_) tag();
        }
    }

  private:
    QStringView view(qsizetype from, qsizetype to) const {
        return QStringView(s_).mid(from, to - from);
    }
    bool at(qsizetype i, const char* literal) const {
        return view(i, std::min(n_, i + qsizetype(std::strlen(literal))))
                   .compare(QLatin1String(literal), Qt::CaseInsensitive) == 0;
    }
    // Moves past the next occurrence of the literal, or to the end.
    void skipPast(const char* literal) {
        const qsizetype e = s_.indexOf(QLatin1String(literal), p_, Qt::CaseInsensitive);
        p_ = e < 0 ? n_ : e + qsizetype(std::strlen(literal));
    }
    bool isLetter(qsizetype i) const {
        if (i >= n_) return false;
        const char16_t u = s_[i].unicode();
        return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
    }
    void skipSpaces() {
        while (p_ < n_ && isHtmlSpace(s_[p_]))
            ++p_;
    }
    qsizetype nameEnd(qsizetype i) const {
        while (i < n_ && !isHtmlSpace(s_[i]) && s_[i] != QLatin1Char('>') &&
               s_[i] != QLatin1Char('/') && s_[i] != QLatin1Char('='))
            ++i;
        return i;
    }

    // At a "<".
    void tag() {
        if (at(p_, "<!--")) {
            p_ += 4;
            skipPast("-->");
        } else if (at(p_, "<![CDATA[")) {
            const qsizetype from = p_ + 9;
            const qsizetype e = s_.indexOf(QLatin1String("]]>"), from);
            const qsizetype to = e < 0 ? n_ : e;
            walker_.text(view(from, to));
            p_ = e < 0 ? n_ : e + 3;
        } else if (at(p_, "<!") || at(p_, "<?")) {
            skipPast(">");
        } else if (at(p_, "</") && isLetter(p_ + 2)) {
            const qsizetype e = nameEnd(p_ + 2);
            const QString name = view(p_ + 2, e).toString().toLower();
            p_ = e;
            skipPast(">");
            if (name == QLatin1String("head"))
                walker_.body();
            else if (!walker_.dropping())
                walker_.end(name);
        } else if (isLetter(p_ + 1)) {
            startTag();
        } else {
            walker_.text(view(p_, p_ + 1)); // a "<" that starts no tag is text
            ++p_;
        }
    }

    void startTag() {
        const qsizetype e = nameEnd(p_ + 1);
        const QString name = view(p_ + 1, e).toString().toLower();
        p_ = e;
        std::optional<QString> alt;
        bool selfClosing = false;
        // Attributes: a name, then "=" and a value quoted with ' or ", or unquoted.
        for (;;) {
            skipSpaces();
            if (p_ >= n_) return; // a tag cut off by the end of the document is dropped
            if (s_[p_] == QLatin1Char('>')) {
                ++p_;
                break;
            }
            if (s_[p_] == QLatin1Char('/')) {
                selfClosing = true;
                ++p_;
                continue;
            }
            selfClosing = false;
            qsizetype ae = nameEnd(p_);
            if (ae == p_) ae = p_ + 1; // a stray "="
            const QString attribute = view(p_, ae).toString().toLower();
            p_ = ae;
            skipSpaces();
            if (p_ < n_ && s_[p_] == QLatin1Char('=')) {
                ++p_;
                skipSpaces();
                qsizetype vs = p_, ve = p_;
                if (p_ < n_ && (s_[p_] == QLatin1Char('"') || s_[p_] == QLatin1Char('\''))) {
                    const qsizetype close = s_.indexOf(s_[p_], p_ + 1);
                    vs = p_ + 1;
                    ve = close < 0 ? n_ : close;
                    p_ = close < 0 ? n_ : close + 1;
                } else {
                    while (ve < n_ && !isHtmlSpace(s_[ve]) && s_[ve] != QLatin1Char('>'))
                        ++ve;
                    p_ = ve;
                }
                if (attribute == QLatin1String("alt"))
                    alt = DecodeCharacterReferences(view(vs, ve));
            }
        }
        if (name == QLatin1String("body")) walker_.body();
        // Scripts, styles and titles hold raw text up to their end tag, not elements.
        if (name == QLatin1String("script") || name == QLatin1String("style") ||
            name == QLatin1String("title") || name == QLatin1String("template") ||
            name == QLatin1String("textarea")) {
            if (selfClosing) return;
            const QString close = QStringLiteral("</") + name;
            const qsizetype ce = s_.indexOf(close, p_, Qt::CaseInsensitive);
            if (name == QLatin1String("textarea"))
                walker_.text(DecodeCharacterReferences(view(p_, ce < 0 ? n_ : ce)));
            p_ = ce < 0 ? n_ : ce + close.size();
            skipPast(">");
            return;
        }
        if (name == QLatin1String("head")) {
            walker_.start(name, alt);
            return;
        }
        if (walker_.dropping()) return;
        walker_.start(name, alt);
        // Elements that hold nothing have no end tag to wait for.
        if (selfClosing || name == QLatin1String("br") || name == QLatin1String("hr") ||
            name == QLatin1String("img"))
            walker_.end(name);
    }

    const QString& s_;
    const qsizetype n_;
    qsizetype p_ = 0;
    Walker walker_;
};

} // namespace

bool AppendXhtmlText(const QByteArray& document, TextSink& sink) {
    const TextSink::Mark before = sink.mark();
    if (readAsXml(document, sink)) return true;
    sink.rollBack(before);
    // Bytes that are no text at all give none.
    const std::optional<QString> decoded = decodePlainBook(document);
    if (decoded) SoupReader(*decoded, sink).run();
    return false;
}

QString XhtmlToText(const QByteArray& document) {
    TextSink sink;
    AppendXhtmlText(document, sink);
    return sink.take();
}
