#pragma once
// The font our windows were drawn in, and the page boxes' font until the reader picks one.
// fontconfig puts an installed face in its place on screen; the font keeps the name it was
// given, which is the name stored with the display font.
#include <QFont>
#include <QString>

inline QFont designFont() {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    return font;
}
