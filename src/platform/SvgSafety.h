#pragma once
// Whether an SVG drawing is safe to draw: it reads nothing outside itself and ends. It has no
// DTD (and so no entities), no xml-stylesheet, no reference but to its own elements or to a
// raster picture held inside it (a drawing inside it would be another document to check), no
// url() in a style but to its own elements, no <use> that comes back to itself, and no deeper
// nesting or more elements than a drawing needs. A document that is not well-formed is not.
#include <QByteArray>

bool svgIsSelfContained(const QByteArray& svg);
