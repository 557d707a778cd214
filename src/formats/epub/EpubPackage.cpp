/*
 * Three forward passes over XML held in a ZipArchive, with elements matched by local name, so a
 * prefix such as dc: or opf: makes no difference. The path that packagePath returns is the name
 * readPackage expects, while encryptedFiles needs neither. The archive is the state they share:
 * the first two return nothing on failure and leave the reason in it for the caller, whereas
 * encryptedFiles has no failure result and gives an empty set when its list is absent or
 * unreadable.
 */
#include "formats/epub/EpubPackage.h"

#include "formats/html/HtmlEntities.h"

#include <QXmlStreamReader>

namespace epub {

namespace {

// Takes line and message from the reader as it stands, so call it while the reader still holds its
// error.
QString xmlFailure(const QString& what, const QXmlStreamReader& xml) {
    return what + QStringLiteral(" is damaged (line ") + QString::number(xml.lineNumber()) +
           QStringLiteral(": ") + xml.errorString() + QStringLiteral(")");
}

} // namespace

// The package document named by META-INF/container.xml, or nothing with the reason set.
std::optional<QString> packagePath(ZipArchive& archive) {
    const QString containerName = QStringLiteral("META-INF/container.xml");
    // Looked up before reading, so that a ZIP of another kind gets a reason of its own instead of
    // a read error.
    if (archive.locate(containerName) < 0) {
        archive.setReason(
            QStringLiteral("it has no META-INF/container.xml, so it is not an EPUB book"));
        return std::nullopt;
    }
    const std::optional<QByteArray> container = archive.read(containerName);
    if (!container) return std::nullopt;
    QXmlStreamReader xml(*container);
    QString first, package;
    // Stops at the first rootfile of the package media type; XML after that point is not parsed,
    // so damage there does not matter. The first rootfile with any path is kept as a fallback.
    while (!xml.atEnd() && package.isEmpty()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"rootfile") continue;
        const QString path = xml.attributes().value(QStringLiteral("full-path")).toString();
        if (path.isEmpty()) continue;
        if (first.isEmpty()) first = path;
        if (xml.attributes().value(QStringLiteral("media-type")) ==
            u"application/oebps-package+xml")
            package = path;
    }
    if (package.isEmpty()) package = first;
    if (package.isEmpty()) {
        // Reached only when no rootfile gave a path: broken XML and a well-formed file without one
        // get different reasons.
        archive.setReason(xml.hasError() ? xmlFailure(containerName, xml)
                                         : QStringLiteral("its META-INF/container.xml names no "
                                                          "package document"));
        return std::nullopt;
    }
    // The empty base means the path counts from the archive's root, not from META-INF.
    std::optional<QString> resolved = resolveArchiveName(QString(), package);
    if (!resolved)
        archive.setReason(QStringLiteral("its package document ") + package +
                          QStringLiteral(" lies outside the book"));
    return resolved;
}

// Reads the package document: metadata, manifest and spine.
std::optional<Package> readPackage(ZipArchive& archive, const QString& name) {
    const std::optional<QByteArray> bytes = archive.read(name);
    if (!bytes) return std::nullopt;
    QXmlStreamReader xml(*bytes);
    // Lets named HTML entities through, which plain XML does not define. The reader holds only a
    // pointer, so the resolver must live as long as the loop reads.
    HtmlEntityResolver resolver;
    xml.setEntityResolver(&resolver);
    Package package;
    struct Creator {
        QString id, name, role;
    };
    std::vector<Creator> creators;
    // Kept aside until the loop ends, because a refining meta may stand before or after its
    // creator.
    QHash<QString, QString> roles; // creator id -> role given by a <meta refines>
    QString coverImage, coverMeta;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        // A view into the reader: readElementText moves the reader on, so a branch must be done
        // with the name before it reads text.
        const QStringView element = xml.name();
        const QXmlStreamAttributes a = xml.attributes();
        // The first title with text wins; an empty one leaves the field empty, and the next is
        // tried.
        if (element == u"title" && package.title.isEmpty()) {
            package.title =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
        } else if (element == u"language" && package.language.isEmpty()) {
            package.language =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else if (element == u"creator") {
            Creator c;
            c.id = a.value(QStringLiteral("id")).toString();
            // Compared by local name, since the attribute usually carries a prefix, as in
            // opf:role.
            for (const QXmlStreamAttribute& attribute : a)
                if (attribute.name() == u"role") c.role = attribute.value().toString();
            c.name = xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
            if (!c.name.isEmpty()) creators.push_back(c);
        } else if (element == u"meta" && a.value(QStringLiteral("property")) == u"role") {
            const QString refines = a.value(QStringLiteral("refines")).toString();
            const QString role =
                xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            // A refines of "#c1" is stored under "c1", the form the creator's id has. Values
            // without '#' are ignored.
            if (refines.startsWith(QLatin1Char('#'))) roles.insert(refines.mid(1), role);
        } else if (element == u"meta" && a.value(QStringLiteral("name")) == u"cover") {
            if (coverMeta.isEmpty()) coverMeta = a.value(QStringLiteral("content")).trimmed().toString();
        } else if (element == u"item") {
            const QString id = a.value(QStringLiteral("id")).toString();
            const QStringList properties =
                a.value(QStringLiteral("properties")).toString().split(u' ', Qt::SkipEmptyParts);
            if (coverImage.isEmpty() && properties.contains(QStringLiteral("cover-image")))
                coverImage = id;
            // For a repeated id the first item stays; insert alone would replace it.
            if (!id.isEmpty() && !package.manifest.contains(id))
                package.manifest.insert(
                    id, {a.value(QStringLiteral("href")).toString(),
                         a.value(QStringLiteral("media-type")).toString().trimmed().toLower(),
                         a.value(QStringLiteral("fallback")).toString()});
        } else if (element == u"itemref") {
            // Kept as written, without a look into the manifest, so an idref may name no item
            // there. Any linear value but "no", or none, counts as linear.
            const QString idref = a.value(QStringLiteral("idref")).toString();
            if (a.value(QStringLiteral("linear")).trimmed() == u"no")
                package.nonLinear.push_back(idref);
            else
                package.linear.push_back(idref);
        }
    }
    // The loop ends on an error as it does at the end of the document, so only this check tells
    // them apart. Nothing gathered from a damaged package is returned.
    if (xml.hasError()) {
        archive.setReason(xmlFailure(QStringLiteral("its package document ") + name, xml));
        return std::nullopt;
    }
    package.cover = !coverImage.isEmpty() ? coverImage : coverMeta;
    // Authors: creators without a role or with the role "aut"; illustrators, editors and
    // translators are left out.
    for (const Creator& c : creators) {
        // The creator's own role attribute goes before a refining meta. A creator "c1" without
        // one, refined as "ill", is left out; with no role from either, it is an author.
        const QString role = c.role.isEmpty() ? roles.value(c.id) : c.role;
        if (role.isEmpty() || role.compare(QLatin1String("aut"), Qt::CaseInsensitive) == 0)
            package.authors.append(c.name);
    }
    return package;
}

// The archive names of the files that META-INF/encryption.xml lists as encrypted, font
// obfuscation left aside (it hides embedded fonts, not the text).
QSet<QString> encryptedFiles(ZipArchive& archive) {
    QSet<QString> names;
    const QString listName = QStringLiteral("META-INF/encryption.xml");
    if (archive.locate(listName) < 0) return names;
    const std::optional<QByteArray> bytes = archive.read(listName);
    if (!bytes) return names;
    QXmlStreamReader xml(*bytes);
    QString algorithm;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == u"EncryptedData") algorithm.clear();
        if (xml.name() == u"EncryptionMethod")
            algorithm = xml.attributes().value(QStringLiteral("Algorithm")).toString();
        if (xml.name() == u"CipherReference") {
            const bool fontObfuscation = algorithm == u"http://www.idpf.org/2008/embedding" ||
                                         algorithm == u"http://ns.adobe.com/pdf/enc#RC";
            const std::optional<QString> name = resolveArchiveName(
                QString(), xml.attributes().value(QStringLiteral("URI")).toString());
            // Names go in lower case, so a lookup must lower its name too: "OEBPS/Ch1.xhtml" is
            // found as "oebps/ch1.xhtml".
            if (name && !fontObfuscation) names.insert(name->toLower());
        }
    }
    return names;
}

} // namespace epub
