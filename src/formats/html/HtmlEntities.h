#pragma once
// The named character references of HTML ("&nbsp;", "&eacute;"...) that books written as
// XHTML use without declaring them.
#include <QString>
#include <QStringView>

// The character a name stands for (without "&" and ";"), or empty text for a name HTML does
// not define. Names are case-sensitive: "Eacute" and "eacute" differ.
QString HtmlEntity(QStringView name);
