#pragma once
// The named character references of HTML ("&nbsp;", "&eacute;"...) that books written as
// XHTML use without declaring them.
#include <QString>
#include <QStringView>
#include <QXmlStreamEntityResolver>

// The character a name stands for (without "&" and ";"), or empty text for a name HTML does
// not define. Names are case-sensitive: "Eacute" and "eacute" differ.
QString HtmlEntity(QStringView name);

// Lets Qt's XML reader take those names: each one a document uses without declaring it
// gives its character.
class HtmlEntityResolver : public QXmlStreamEntityResolver {
  public:
    QString resolveUndeclaredEntity(const QString& name) override;
};
