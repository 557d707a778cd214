#include "platform/SvgSafety.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QXmlStreamReader>
#include <vector>

namespace {

// An SVG drawing nests no deeper and holds no more elements than this.
constexpr int MaxSvgDepth = 64;
constexpr int MaxSvgElements = 100000;

// A reference an SVG drawing may hold: to one of its own elements, or to a picture inside it.
bool isInsideReference(QStringView ref) {
    ref = ref.trimmed();
    // A drawing inside it is another document to read, so it is no picture here.
    if (ref.startsWith(QLatin1String("data:image/svg"), Qt::CaseInsensitive)) return false;
    return ref.startsWith(u'#') || ref.startsWith(QLatin1String("data:image/"), Qt::CaseInsensitive);
}

// Whether a style holds a url() that leads out of the drawing.
bool styleReachesOut(QStringView style) {
    qsizetype from = 0;
    while ((from = style.indexOf(QLatin1String("url("), from, Qt::CaseInsensitive)) >= 0) {
        from += 4;
        QStringView rest = style.mid(from).trimmed();
        if (rest.startsWith(u'\'') || rest.startsWith(u'"')) rest = rest.mid(1);
        if (!rest.startsWith(u'#')) return true;
    }
    return style.contains(QLatin1String("@import"), Qt::CaseInsensitive);
}

// Whether following the uses from `id` comes back to an element on the way.
bool comesBack(const QString& id, const QHash<QString, QSet<QString>>& uses, QSet<QString>& onWay,
               QSet<QString>& done, int depth) {
    if (done.contains(id)) return false;
    if (onWay.contains(id) || depth > MaxSvgDepth) return true;
    onWay.insert(id);
    for (const QString& next : uses.value(id))
        if (comesBack(next, uses, onWay, done, depth + 1)) return true;
    onWay.remove(id);
    done.insert(id);
    return false;
}

} // namespace

bool svgIsSelfContained(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    std::vector<QString> open; // the ids of the open elements, empty for none
    QHash<QString, QSet<QString>> uses; // an id -> the ids that <use> elements inside it name
    QSet<QString> topUses;
    int elements = 0;
    bool inStyle = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return false;
        case QXmlStreamReader::StartElement: {
            if (++elements > MaxSvgElements || open.size() >= size_t(MaxSvgDepth)) return false;
            const QXmlStreamAttributes attributes = xml.attributes();
            QString id;
            for (const QXmlStreamAttribute& a : attributes) {
                const QStringView name = a.name();
                if (name == u"href" && !isInsideReference(a.value())) return false;
                if (name == u"style" && styleReachesOut(a.value())) return false;
                if (name == u"id") id = a.value().toString();
                // A presentation attribute such as fill="url(#g)".
                if (a.value().contains(QLatin1String("url("), Qt::CaseInsensitive) &&
                    styleReachesOut(a.value()))
                    return false;
            }
            if (xml.name() == u"use") {
                QString target;
                for (const QXmlStreamAttribute& a : attributes)
                    if (a.name() == u"href") target = a.value().trimmed().toString();
                if (target.startsWith(u'#')) {
                    target = target.mid(1);
                    bool inside = false;
                    for (const QString& o : open) {
                        if (o.isEmpty()) continue;
                        if (o == target) return false; // a use inside what it uses
                        uses[o].insert(target);
                        inside = true;
                    }
                    if (!inside) topUses.insert(target);
                }
            }
            inStyle = xml.name() == u"style";
            open.push_back(id);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty()) open.pop_back();
            inStyle = false;
            break;
        case QXmlStreamReader::Characters:
            if (inStyle && styleReachesOut(xml.text())) return false;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (xml.processingInstructionTarget() == u"xml-stylesheet") return false;
            break;
        default:
            break;
        }
    }
    if (xml.hasError()) return false;
    QSet<QString> onWay, done;
    for (auto it = uses.cbegin(); it != uses.cend(); ++it)
        if (comesBack(it.key(), uses, onWay, done, 0)) return false;
    return true;
}

