#pragma once
// One start of the reader: `folvane [BOOK]`, in the program directory the launcher chose (the
// current directory). The first reader on a directory gets a window, which opens BOOK once it
// is up; a later start hands BOOK to that reader and ends.
#include "core/ReaderState.h"
#include "shell/BookMain.h"
#include "shell/SingleReader.h"

#include <QStringList>
#include <functional>
#include <memory>

class Prompts;

struct StartedReader {
    std::unique_ptr<SingleReader> single; // holds the program directory while the window runs
    std::unique_ptr<BookMain> window;     // null: the start ends at once, with exitCode
    int exitCode = 0;
};

// args: the command line after the program's name. beforeLoad runs on the window before its
// start-up (the real dialogs take it as their parent; tests put their stand-ins in).
StartedReader StartReader(const QStringList& args, ReaderState& state, Prompts& prompts,
                          const std::function<void(BookMain&)>& beforeLoad = {});
