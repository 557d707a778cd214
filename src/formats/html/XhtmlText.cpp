#include "formats/html/XhtmlText.h"

#include "formats/TextDecoding.h"
#include "formats/html/HtmlEntities.h"
#include "formats/html/StyleSheet.h"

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
        // A picture drawn in SVG keeps its title, description and metadata for tools.
        for (const char* n : {"script", "style", "title", "template", "desc", "metadata"})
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

// A style attribute that says "display: none" among its declarations, in any case and with
// any blanks, "!important" or not.
bool displaysNone(QStringView style) {
    for (QStringView declaration : style.tokenize(u';')) {
        const qsizetype colon = declaration.indexOf(u':');
        if (colon < 0) continue;
        if (declaration.left(colon).trimmed().compare(u"display", Qt::CaseInsensitive) != 0)
            continue;
        QStringView value = declaration.mid(colon + 1).trimmed();
        const qsizetype bang = value.indexOf(u'!');
        if (bang >= 0) value = value.left(bang).trimmed();
        if (value.compare(u"none", Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

// An image's alt text that says nothing of the picture: a file name, or a bare word such as
// "cover" or "image", numbered or not.
bool describesNothing(QStringView alt) {
    const QString text = alt.trimmed().toString().toLower();
    for (const char* extension :
         {".jpg", ".jpeg", ".png", ".gif", ".svg", ".webp", ".bmp", ".tif", ".tiff"})
        if (text.endsWith(QLatin1String(extension))) return true;
    QString word;
    for (const QChar c : text)
        if (!c.isSpace() && c != u'_' && c != u'-') word += c;
    while (!word.isEmpty() && word.back().isDigit())
        word.chop(1);
    for (const char* bare : {"cover", "coverimage", "image", "img", "picture", "titlepage", "logo",
                             "illustration", "figure", "photo"})
        if (word == QLatin1String(bare)) return true;
    return false;
}

// Whether a length ("0", "0pt", "0.0em") is none at all.
bool isZeroLength(QStringView value) {
    value = value.trimmed();
    qsizetype digits = 0;
    while (digits < value.size() && (value[digits].isDigit() || value[digits] == u'.' ||
                                     value[digits] == u'-' || value[digits] == u'+'))
        ++digits;
    bool ok = false;
    const double length = value.left(digits).toDouble(&ok);
    return ok && length == 0;
}

// What the attributes of an element say about its text.
struct Attributes {
    std::optional<QString> alt; // an image's alt text
    QString source;             // an image's src, an SVG image's href
    bool hidden = false;        // hidden, or display: none: no text from it or what it holds
    bool link = false;          // it has an href
    QString id;                 // its id, where a link may lead
    QString classes;            // its class attribute
    QString style;              // its style attribute
    QString align;              // its align attribute (old HTML)
    bool noSpaceBefore = false; // a height of zero: an old Kindle paragraph set close


    void take(QStringView name, QStringView value) {
        if (name.compare(u"alt", Qt::CaseInsensitive) == 0)
            alt = value.toString();
        else if (name.compare(u"src", Qt::CaseInsensitive) == 0 ||
                 name.compare(u"xlink:href", Qt::CaseInsensitive) == 0)
            source = value.toString();
        else if (name.compare(u"href", Qt::CaseInsensitive) == 0) {
            link = true;
            source = value.toString();
        }
        else if (name.compare(u"id", Qt::CaseInsensitive) == 0)
            id = value.toString();
        else if (name.compare(u"class", Qt::CaseInsensitive) == 0)
            classes = value.toString();
        else if (name.compare(u"align", Qt::CaseInsensitive) == 0)
            align = value.toString();
        else if (name.compare(u"height", Qt::CaseInsensitive) == 0)
            noSpaceBefore = isZeroLength(value);
        if (name.compare(u"hidden", Qt::CaseInsensitive) == 0 ||
            (name.compare(u"style", Qt::CaseInsensitive) == 0 && displaysNone(value)))
            hidden = true;
        else if (name.compare(u"style", Qt::CaseInsensitive) == 0)
            style = value.toString();
    }
};

// The look an element gives its text: the element's own, then the book's style sheet's
// rules for it, then its style attribute.
struct ElementLook {
    std::uint8_t character = 0;
    ParagraphStyle paragraph = ParagraphStyle::Body;
};

std::uint8_t ownCharacterStyle(const QString& name) {
    static const QHash<QString, std::uint8_t> styles = [] {
        QHash<QString, std::uint8_t> k;
        for (const char* n : {"em", "i", "cite", "var", "dfn"})
            k.insert(QString::fromLatin1(n), CharacterStyle::Italic);
        for (const char* n : {"strong", "b"})
            k.insert(QString::fromLatin1(n), CharacterStyle::Bold);
        for (const char* n : {"code", "pre", "tt", "kbd", "samp", "listing", "plaintext"})
            k.insert(QString::fromLatin1(n), CharacterStyle::Monospace);
        k.insert(QStringLiteral("sup"), CharacterStyle::Superscript);
        k.insert(QStringLiteral("sub"), CharacterStyle::Subscript);
        return k;
    }();
    return styles.value(name, 0);
}

ParagraphStyle ownParagraphStyle(const QString& name, ParagraphStyle parent) {
    if (name.size() == 2 && name[0] == u'h' && name[1] >= u'1' && name[1] <= u'6')
        return name[1] == u'1'   ? ParagraphStyle::Heading1
               : name[1] == u'2' ? ParagraphStyle::Heading2
                                 : ParagraphStyle::Heading3;
    if (name == u"blockquote") return ParagraphStyle::Indented;
    if (name == u"center") return ParagraphStyle::Centred;
    if (name == u"pre" || name == u"listing" || name == u"plaintext")
        return ParagraphStyle::Preformatted;
    return parent;
}

ElementLook lookOf(const QString& name, Kind kind, const Attributes& attributes,
                   const ElementLook& parent, const StyleSheet* sheet) {
    LookDeclarations d;
    if (sheet) d = sheet->lookOf(name, attributes.classes);
    if (!attributes.style.isEmpty()) d.apply(parseDeclarations(attributes.style));
    if (!attributes.align.isEmpty() && d.align == LookDeclarations::Align::Unsaid)
        d.apply(parseDeclarations(QStringLiteral("text-align:") + attributes.align));
    ElementLook look;
    std::uint8_t character = parent.character | ownCharacterStyle(name);
    if (name == u"sup") character &= static_cast<std::uint8_t>(~CharacterStyle::Subscript);
    if (name == u"sub") character &= static_cast<std::uint8_t>(~CharacterStyle::Superscript);
    look.character = static_cast<std::uint8_t>((character & ~d.characterOff) | d.characterOn);
    constexpr std::uint8_t both = CharacterStyle::Superscript | CharacterStyle::Subscript;
    if ((look.character & both) == both) look.character &= ~CharacterStyle::Superscript;
    look.paragraph = parent.paragraph;
    // Only a block sets the look of the paragraphs it holds.
    if (kind != Kind::Line && kind != Kind::Paragraph && kind != Kind::Pre) return look;
    ParagraphStyle p = ownParagraphStyle(name, parent.paragraph);
    const bool heading = p == ParagraphStyle::Heading1 || p == ParagraphStyle::Heading2 ||
                         p == ParagraphStyle::Heading3;
    if (!heading && p != ParagraphStyle::Preformatted) {
        using Align = LookDeclarations::Align;
        if (d.align == Align::Centre)
            p = ParagraphStyle::Centred;
        else if (d.align == Align::End)
            p = ParagraphStyle::RightAligned;
        else if (d.align == Align::Start &&
                 (p == ParagraphStyle::Centred || p == ParagraphStyle::RightAligned))
            p = ParagraphStyle::Body;
        if (d.indent == 1 && p == ParagraphStyle::Body) p = ParagraphStyle::Indented;
        if (d.indent == 0 && p == ParagraphStyle::Indented && name != u"blockquote")
            p = ParagraphStyle::Body;
    }
    look.paragraph = p;
    return look;
}

// Follows the elements of a document and passes its text to the sink.
class Walker {
  public:
    // `forgiving`: the elements come from the forgiving reader, where a paragraph ends at
    // the next block without an end tag.
    Walker(TextSink& sink, const StyleSheet* sheet, bool forgiving)
        : sink_(sink), sheet_(sheet), forgiving_(forgiving) {}

    // Returns true when the element gives no text, nor anything it holds.
    bool start(QStringView name, const Attributes& attributes) {
        if (dropped_ > 0) {
            ++dropped_;
            return true;
        }
        // A hidden element makes no box on the page: not even a line break.
        if (attributes.hidden) {
            dropped_ = 1;
            return true;
        }
        const Kind kind = kindOf(name);
        // An old Kindle book (MOBI) spaces its paragraphs by their height attribute, the space
        // above each: a paragraph of height zero follows the one before on the next line, as
        // the lines of a poem do.
        if (kind == Kind::Paragraph && attributes.noSpaceBefore)
            sink_.closeUp();
        else
            blockEdge(kind);
        if (kind != Kind::Dropped && kind != Kind::Head) openLook(name, kind, attributes);
        if (!attributes.id.isEmpty()) sink_.anchor(attributes.id);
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
        case Kind::Image: {
            const bool says = attributes.alt && !describesNothing(*attributes.alt);
            if (!attributes.source.isEmpty()) sink_.picture(attributes.source, says ? *attributes.alt : QString());
            if (says) sink_.text(*attributes.alt);
            break;
        }
        case Kind::Dropped:
        case Kind::Head:
            dropped_ = 1;
            return true;
        case Kind::Inline:
            // A picture in an SVG drawing: its own text is in the title the drawing keeps.
            if (name.compare(u"image", Qt::CaseInsensitive) == 0 && !attributes.source.isEmpty())
                sink_.picture(attributes.source, QString());
            inlineEdge(name, true, attributes.link);
            break;
        default:
            break;
        }
        return false;
    }

    void end(QStringView name) {
        if (dropped_ > 0) {
            --dropped_;
            return;
        }
        const Kind kind = kindOf(name);
        blockEdge(kind);
        if (kind == Kind::Pre && pre_ > 0) --pre_;
        if (kind == Kind::Inline) inlineEdge(name, false, false);
        closeLook(name);
    }

    void text(QStringView s) {
        if (dropped_ == 0) sink_.text(s, pre_ > 0);
    }

    // The forgiving reader's view: nothing it skips is nested, and the body ends a head
    // that was never closed.
    void body() { dropped_ = 0; }
    bool dropping() const { return dropped_ > 0; }

  private:
    struct Open {
        QString name;
        ElementLook look;
    };
    // Deeper elements than this take the look of the one that reached it.
    static constexpr size_t MaxOpen = 1024;
    // How far back an end tag looks for the element it ends (the forgiving reader's end tags
    // need not match).
    static constexpr size_t MaxEndSearch = 64;

    void applyLook() {
        const ElementLook look = open_.empty() ? ElementLook{} : open_.back().look;
        sink_.setCharacterStyle(look.character);
        sink_.setParagraphStyle(look.paragraph);
    }

    void openLook(QStringView elementName, Kind kind, const Attributes& attributes) {
        const QString name = elementName.toString().toLower();
        if (forgiving_ && !open_.empty() && open_.back().name == u"p" &&
            (kind == Kind::Paragraph || kind == Kind::Line || kind == Kind::Pre))
            open_.pop_back(); // the paragraph ends where the next block starts
        if (open_.size() >= MaxOpen) {
            ++tooDeep_;
            return;
        }
        const ElementLook parent = open_.empty() ? ElementLook{} : open_.back().look;
        open_.push_back({name, lookOf(name, kind, attributes, parent, sheet_)});
        applyLook();
    }

    void closeLook(QStringView elementName) {
        if (tooDeep_ > 0) {
            --tooDeep_;
            return;
        }
        const QString name = elementName.toString().toLower();
        for (size_t i = 0; i < open_.size() && i < MaxEndSearch; ++i) {
            if (open_[open_.size() - 1 - i].name == name) {
                open_.resize(open_.size() - 1 - i);
                applyLook();
                return;
            }
        }
    }

    // The break a block gives where it starts and again where it ends: a line of its own, or
    // an empty line around a paragraph or preformatted text.
    void blockEdge(Kind kind) {
        if (kind == Kind::Line)
            sink_.blockBreak(1);
        else if (kind == Kind::Paragraph || kind == Kind::Pre)
            sink_.blockBreak(2);
    }

    // Where an inline element starts or ends (see TextSink::elementEdge). What sits on the
    // text it follows is no edge: sub- and superscripts (an exponent, a note mark, H2O),
    // formulas, and links (a note reference).
    void inlineEdge(QStringView name, bool opening, bool link) {
        if (name.compare(u"sub", Qt::CaseInsensitive) == 0 ||
            name.compare(u"sup", Qt::CaseInsensitive) == 0 ||
            name.compare(u"math", Qt::CaseInsensitive) == 0) {
            attached_ = opening ? attached_ + 1 : std::max(0, attached_ - 1);
            return;
        }
        if (name.compare(u"a", Qt::CaseInsensitive) == 0) {
            // Links do not nest: the next one, or its end, ends the one before.
            const bool wasLink = inLink_;
            inLink_ = opening && link;
            if (inLink_ || wasLink) return;
        }
        if (attached_ == 0 && !inLink_) sink_.elementEdge();
    }

    TextSink& sink_;
    const StyleSheet* sheet_;
    bool forgiving_;
    std::vector<Open> open_; // the elements open, with their look
    int tooDeep_ = 0;        // elements open past MaxOpen
    int dropped_ = 0;        // depth inside an element that is left out
    int pre_ = 0;
    int attached_ = 0;    // depth inside sub- and superscripts and formulas
    bool inLink_ = false; // inside a link
};

bool readAsXml(const QByteArray& document, TextSink& sink, const StyleSheet* sheet) {
    QXmlStreamReader xml(document);
    HtmlEntityResolver resolver;
    xml.setEntityResolver(&resolver);
    Walker walker(sink, sheet, false);
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            Attributes taken;
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& a : attributes)
                if (a.namespaceUri().isEmpty())
                    taken.take(a.name(), a.value());
                else if (a.namespaceUri() == u"http://www.w3.org/1999/xlink" && a.name() == u"href")
                    taken.take(u"xlink:href", a.value());
            walker.start(xml.name(), taken);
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
            // A name declared nowhere, or one the document declares outside itself, stands
            // for a character that cannot be known.
            walker.text(value.isEmpty() ? QStringLiteral("\uFFFD") : value);
            break;
        }
        default:
            break;
        }
    }
    return !xml.hasError();
}

// The elements that hold no text and have no end tag in HTML.
bool isVoid(QStringView name) {
    for (const char* v : {"br", "hr", "img", "input", "meta", "link", "wbr", "col", "area", "base",
                          "embed", "param", "source", "track"})
        if (name == QLatin1String(v)) return true;
    return false;
}

// Whether the start tag `next` ends an open element `open` whose end tag was left out, as
// browsers read old HTML: a paragraph ends at the next block, a list item at the next item.
bool startEnds(QStringView open, QStringView next) {
    if (open == u"p") {
        const Kind kind = kindOf(next);
        return kind == Kind::Paragraph || kind == Kind::Line || kind == Kind::Pre ||
               kind == Kind::Cell;
    }
    if (open == u"li" || open == u"option" || open == u"tr") return next == open;
    if (open == u"dt" || open == u"dd") return next == u"dt" || next == u"dd";
    if (open == u"td" || open == u"th") return next == u"td" || next == u"th" || next == u"tr";
    return false;
}

// Whether the end tag `closing` ends an open element `open` whose end tag was left out: the
// end of the list, table or block that holds it.
bool endEnds(QStringView open, QStringView closing) {
    if (closing == u"body" || closing == u"html") return true;
    if (open == u"p") {
        const Kind kind = kindOf(closing);
        return kind == Kind::Paragraph || kind == Kind::Line || kind == Kind::Cell;
    }
    if (open == u"li") return closing == u"ul" || closing == u"ol" || closing == u"menu";
    if (open == u"dt" || open == u"dd") return closing == u"dl";
    if (open == u"option") return closing == u"select" || closing == u"datalist";
    if (open == u"tr" || open == u"td" || open == u"th")
        return closing == u"table" || closing == u"tbody" || closing == u"thead" ||
               closing == u"tfoot" || (open != u"tr" && closing == u"tr");
    return false;
}

// The forgiving reader: tags, comments and declarations are found by their brackets, in a
// single pass; nothing needs to be closed or nested right. An element that gives no text
// (hidden, or one whose content is left out) ends at its end tag, counted by name among the
// elements of that name it holds, or where a browser would end it without one.
class SoupReader {
  public:
    SoupReader(const QString& text, TextSink& sink, const StyleSheet* sheet)
        : s_(text), n_(text.size()), walker_(sink, sheet, true) {}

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

    // Moves past a document type declaration, its internal subset of declarations in
    // brackets included: the ">" of a declaration inside it, or one in quotes, does not end
    // it. The entities it declares are not expanded (a reference to one gives U+FFFD).
    void skipDoctype() {
        p_ += 9;
        bool subset = false;
        while (p_ < n_) {
            const QChar c = s_[p_];
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const qsizetype close = s_.indexOf(c, p_ + 1);
                p_ = close < 0 ? n_ : close + 1;
            } else if (subset && at(p_, "<!--")) {
                p_ += 4;
                skipPast("-->");
            } else if (c == QLatin1Char('[') && !subset) {
                subset = true;
                ++p_;
            } else if (c == QLatin1Char(']') && subset) {
                subset = false;
                ++p_;
            } else if (c == QLatin1Char('>') && !subset) {
                ++p_;
                return;
            } else {
                ++p_;
            }
        }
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
        } else if (at(p_, "<!DOCTYPE")) {
            skipDoctype();
        } else if (at(p_, "<!") || at(p_, "<?")) {
            skipPast(">");
        } else if (at(p_, "</") && isLetter(p_ + 2)) {
            const qsizetype e = nameEnd(p_ + 2);
            const QString name = view(p_ + 2, e).toString().toLower();
            p_ = e;
            skipPast(">");
            if (skipDepth_ > 0) {
                if (name == skipName_ ? --skipDepth_ == 0 : endEnds(skipName_, name)) {
                    endSkip();
                    if (name != skipName_) walker_.end(name);
                }
            } else if (name == QLatin1String("head")) {
                walker_.body();
            } else if (!walker_.dropping()) {
                walker_.end(name);
            }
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
        Attributes attributes;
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
            if (p_ >= n_ || s_[p_] != QLatin1Char('=')) attributes.take(attribute, {});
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
                attributes.take(attribute, DecodeCharacterReferences(view(vs, ve)));
            }
        }
        if (name == QLatin1String("body")) {
            skipDepth_ = 0;
            walker_.body();
        }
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
        if (skipDepth_ > 0) {
            const bool opens = !selfClosing && !isVoid(name);
            if (opens && name == skipName_ && !startEnds(skipName_, name)) {
                ++skipDepth_;
                return;
            }
            if (!startEnds(skipName_, name)) return;
            endSkip();
        }
        if (name == QLatin1String("head")) {
            walker_.start(name, attributes);
            return;
        }
        if (walker_.dropping()) return;
        const bool givesNoText = walker_.start(name, attributes);
        // Elements that hold nothing have no end tag to wait for.
        if (selfClosing || isVoid(name)) {
            walker_.end(name);
        } else if (givesNoText) {
            skipName_ = name;
            skipDepth_ = 1;
        }
    }

    // The element that gives no text has ended.
    void endSkip() {
        skipDepth_ = 0;
        walker_.end(skipName_);
    }

    const QString& s_;
    const qsizetype n_;
    qsizetype p_ = 0;
    Walker walker_;
    QString skipName_; // the element that gives no text, while skipDepth_ > 0
    int skipDepth_ = 0;
};

} // namespace

bool AppendXhtmlText(const QByteArray& document, TextSink& sink, const StyleSheet* sheet) {
    const TextSink::Mark before = sink.mark();
    const bool wellFormed = readAsXml(document, sink, sheet);
    if (!wellFormed) {
        sink.rollBack(before);
        // Bytes that are no text at all give none.
        const std::optional<QString> decoded = decodePlainBook(document);
        if (decoded) SoupReader(*decoded, sink, sheet).run();
    }
    // The next document starts with the look of none of this one's elements.
    sink.setCharacterStyle(0);
    sink.setParagraphStyle(ParagraphStyle::Body);
    return wellFormed;
}

QString XhtmlToText(const QByteArray& document, BookLook* look) {
    TextSink sink;
    AppendXhtmlText(document, sink);
    return sink.take(look);
}
