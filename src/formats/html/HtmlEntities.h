#pragma once
// The character references of HTML: the named ones ("&nbsp;", "&eacute;"...) that books
// written as XHTML use without declaring them, and the numbered ones ("&#233;", "&#xE9;")
// as browsers read them.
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

// Text with its character references (&amp; &#233; &#xE9; &eacute;) replaced by their
// characters. A reference to no character (&#0;, a surrogate, past U+10FFFF) gives U+FFFD;
// &#128; to &#159; give the characters of Windows-1252 as browsers do; a name HTML does not
// define ("&lol9;") gives U+FFFD; a lone "&", or one not followed by a name and ";", stays
// as written.
QString DecodeCharacterReferences(QStringView text);
