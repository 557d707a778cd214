#include "formats/epub/EpubNavigation.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <optional>

namespace epub {
namespace {

// How deep the lists of a navigation may nest before the rest is left out.
constexpr int MaxDepth = 16;

QString directoryOf(const QString& name) {
    return name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
}

struct PackageNav {
    QString navHref; // the EPUB 3 navigation document
    QString ncxHref; // the EPUB 2 NCX
};

PackageNav navigationFiles(const QByteArray& opf) {
    QXmlStreamReader xml(opf);
    QHash<QString, QString> hrefs; // manifest id to href
    QString ncxOfType, tocId;
    PackageNav nav;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == u"item") {
            const QString href = a.value(QLatin1String("href")).toString();
            hrefs.insert(a.value(QLatin1String("id")).toString(), href);
            const QStringList properties = a.value(QLatin1String("properties"))
                                               .toString()
                                               .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (nav.navHref.isEmpty() && properties.contains(QStringLiteral("nav")))
                nav.navHref = href;
            if (ncxOfType.isEmpty() &&
                a.value(QLatin1String("media-type")) == u"application/x-dtbncx+xml")
                ncxOfType = href;
        } else if (xml.name() == u"spine") {
            tocId = a.value(QLatin1String("toc")).toString();
        }
    }
    nav.ncxHref = hrefs.value(tocId, ncxOfType);
    return nav;
}

// The entry for a link of the navigation document `from`, or nothing when it leads out of
// the book.
std::optional<NavEntry> entryFor(const QString& from, const QString& href, const QString& label,
                                 int level) {
    if (label.isEmpty()) return std::nullopt;
    const qsizetype hash = href.indexOf(QLatin1Char('#'));
    NavEntry e;
    e.level = level;
    e.label = label;
    e.fragment = hash < 0 ? QString() : QUrl::fromPercentEncoding(href.mid(hash + 1).toUtf8());
    // A bare "#id" is a place in the navigation document itself.
    const QString file = hash < 0 ? href : href.left(hash);
    const std::optional<QString> name = file.trimmed().isEmpty()
                                            ? std::optional<QString>(from)
                                            : resolveArchiveName(directoryOf(from), file);
    if (!name) return std::nullopt;
    e.document = *name;
    return e;
}

bool isTocNav(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& a : attributes)
        if (a.name() == u"type" &&
            a.value().toString().split(QLatin1Char(' ')).contains(QStringLiteral("toc")))
            return true;
    return false;
}

// The links of <nav epub:type="toc">: each <a href> in an <li>, as deep as its <ol>.
std::vector<NavEntry> readNavDocument(const QString& name, const QByteArray& bytes) {
    std::vector<NavEntry> entries;
    QXmlStreamReader xml(bytes);
    int navDepth = 0; // elements open inside the toc nav, 0 outside it
    int lists = 0;
    QString href, label;
    bool inLink = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (navDepth == 0) {
                if (xml.name() == u"nav" && isTocNav(xml.attributes())) navDepth = 1;
                continue;
            }
            ++navDepth;
            if (xml.name() == u"ol") ++lists;
            if (xml.name() == u"a" && lists > 0) {
                inLink = true;
                href = xml.attributes().value(QLatin1String("href")).toString();
                label.clear();
            }
        } else if (t == QXmlStreamReader::Characters && inLink) {
            label += xml.text();
        } else if (t == QXmlStreamReader::EndElement && navDepth > 0) {
            if (xml.name() == u"a" && inLink) {
                inLink = false;
                if (lists <= MaxDepth && !href.isEmpty())
                    if (auto e = entryFor(name, href, label.simplified(), lists))
                        entries.push_back(std::move(*e));
            }
            if (xml.name() == u"ol") --lists;
            if (--navDepth == 0) break; // one table of contents
        }
    }
    if (xml.hasError()) entries.clear(); // a broken document places nothing for sure
    return entries;
}

// The navPoints of the NCX's navMap, each as deep as it nests.
std::vector<NavEntry> readNcx(const QString& name, const QByteArray& bytes) {
    std::vector<NavEntry> entries;
    QXmlStreamReader xml(bytes);
    int depth = 0;
    std::vector<NavEntry> open; // the navPoints open, their label and target as they come
    bool inText = false;
    while (!xml.atEnd() && !xml.hasError()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            if (xml.name() == u"navPoint") {
                ++depth;
                open.push_back({});
                open.back().level = depth;
            } else if (!open.empty() && xml.name() == u"text") {
                inText = open.back().label.isEmpty();
            } else if (!open.empty() && xml.name() == u"content") {
                open.back().document = xml.attributes().value(QLatin1String("src")).toString();
                // The entry is placed when its target is known, before its children.
                const NavEntry& p = open.back();
                if (depth <= MaxDepth)
                    if (auto e = entryFor(name, p.document, p.label.simplified(), p.level))
                        entries.push_back(std::move(*e));
            }
        } else if (t == QXmlStreamReader::Characters && inText) {
            open.back().label += xml.text();
        } else if (t == QXmlStreamReader::EndElement) {
            if (xml.name() == u"text") inText = false;
            if (xml.name() == u"navPoint" && !open.empty()) {
                open.pop_back();
                --depth;
            }
        }
    }
    if (xml.hasError()) entries.clear();
    return entries;
}

} // namespace

std::vector<NavEntry> readNavigation(ZipArchive& archive, const QString& packageName) {
    const std::optional<QByteArray> opf = archive.read(packageName);
    if (!opf) return {};
    const PackageNav files = navigationFiles(*opf);
    const QString base = directoryOf(packageName);
    const std::pair<QString, bool> sources[] = {{files.navHref, true}, {files.ncxHref, false}};
    for (const auto& [href, isNav] : sources) {
        if (href.isEmpty()) continue;
        const std::optional<QString> name = resolveArchiveName(base, href);
        if (!name || archive.locate(*name) < 0) continue;
        const std::optional<QByteArray> bytes = archive.read(*name);
        if (!bytes) continue;
        std::vector<NavEntry> entries =
            isNav ? readNavDocument(*name, *bytes) : readNcx(*name, *bytes);
        if (!entries.empty()) return entries;
    }
    archive.setReason(QString()); // a navigation that could not be read is no fault of the book
    return {};
}

} // namespace epub
