#include "shell/BookMain.h"

BookMain::BookMain(ReaderState& state, Prompts& prompts, QWidget* parent)
    : QWidget(parent), state_(state), prompts_(prompts) {}

void BookMain::Load() { show(); }
