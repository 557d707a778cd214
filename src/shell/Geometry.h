#pragma once
// Where every control of the main window goes, computed in twips from the window's inner
// size. Pure arithmetic: the window converts the result to pixels.
#include "platform/Twips.h"

#include <QRect>

constexpr int ToolbarHeight = 630;
constexpr int PageLabelWidth = 1095;
constexpr int PageLabelHeight = 255;
constexpr int SliderHeight = 375;
constexpr int ProcessLabelHeight = 255;
constexpr int MinOuterWidth = 5500;
constexpr int MinOuterHeight = 3500;
constexpr int NormalOuterWidth = 9270;
constexpr int NormalOuterHeight = 6480;

struct ControlSizes { // sizes that the layout reads but does not set, in twips
    int turnPage0Width = 255;
    int turnPage1Width = 255;
    int turnPageHeight = 255;
    int gotoLabel0Width = 600;
};

struct MainLayout { // every rectangle in twips, relative to the window's inner area
    int half = 0;
    int pageWidth = 0;
    int pageHeight = 0;
    QRect slider, pageLabel, turnPage0, turnPage1, page0, page1, processLabel;
    int gotoLabelTop = 0, gotoLabel0Left = 0, gotoLabel1Left = 0;
    int centerLineX = 0, centerLineTop = 0, centerLineBottom = 0;
};

// SizeAndPosition's arithmetic for the inner width w and height h.
MainLayout computeLayout(int w, int h, const ControlSizes& sizes);
