/*
 * Places the slider, arrows and labels from the bottom edge up and the two pages side by side
 * below the toolbar, from the given sizes alone. The half width and page size are settled before
 * the rectangles that use them.
 */
#include "shell/Geometry.h"

#include "platform/Rounding.h"

MainLayout computeLayout(int w, int h, const ControlSizes& s) {
    MainLayout l;
    const int t = ToolbarHeight;
    const int sliderTop = h - SliderHeight - 10;
    l.slider =
        QRect(s.turnPage0Width, sliderTop, w - (s.turnPage1Width + s.turnPage0Width), SliderHeight);
    const int labelTop = h - (SliderHeight + PageLabelHeight);
    l.pageLabel = QRect(w - PageLabelWidth, labelTop, PageLabelWidth, PageLabelHeight);
    l.gotoLabel0Left = 10;
    l.gotoLabel1Left = s.gotoLabel0Width + 50;
    l.gotoLabelTop = labelTop;
    // Centres the arrows on the slider's height: 255 in 375 puts them 60 below its top.
    const int arrowTop = sliderTop + (SliderHeight - s.turnPageHeight) / 2;
    l.turnPage0 = QRect(0, arrowTop, s.turnPage0Width, s.turnPageHeight);
    l.turnPage1 = QRect(w - s.turnPage1Width, arrowTop, s.turnPage1Width, s.turnPageHeight);
    l.half = static_cast<int>(roundHalfEven(w / 2.0));
    l.pageHeight = static_cast<int>(roundHalfEven(h - (PageLabelHeight + SliderHeight + t)));
    // Leaves 100 twips on both sides of each page: a width of 9270 gives half 4635 and pages 4435
    // wide.
    l.pageWidth = l.half - 200;
    l.page0 = QRect(100, t, l.pageWidth, l.pageHeight);
    l.page1 = QRect(l.half + 100, t, l.pageWidth, l.pageHeight);
    l.centerLineX = l.half;
    l.centerLineTop = t;
    l.centerLineBottom = t + l.pageHeight;
    l.processLabel = QRect(static_cast<int>(roundHalfEven(l.half - l.pageWidth / 2.0)),
                           l.centerLineBottom, l.pageWidth, ProcessLabelHeight);
    return l;
}
