#pragma once
// Driving the bookshelf and its notes dialog from a test, over the stand-in main window.
#include "shelf/BookListForm.h"
#include "shelf/SummaryForm.h"
#include "support/FakeHost.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

// Shows the bookshelf with OfferBookList and runs `act` inside it once it is on show (the
// loading before may let events run, so `act` waits for the dialog to appear). `act` must
// end with the dialog hidden; a dialog still open after it is a failure and is closed.
inline ShelfChoice offerAndRun(BookListForm& form, const std::function<void()>& act) {
    bool ran = false;
    std::function<void()> step;
    step = [&] {
        if (!form.isVisible()) {
            QTimer::singleShot(0, &form, step);
            return;
        }
        ran = true;
        act();
        if (form.isVisible()) {
            ADD_FAILURE() << "the bookshelf is still open";
            form.hide();
        }
    };
    QTimer::singleShot(0, &form, step);
    const ShelfChoice choice = form.OfferBookList();
    EXPECT_TRUE(ran) << "the bookshelf was never shown";
    return choice;
}

// Clicks Summary Information on the bookshelf on show and runs `act` inside the notes
// dialog once it is on show. `act` must end with the notes dialog closed.
inline void viewNotesAndRun(BookListForm& form, const std::function<void(SummaryForm&)>& act) {
    bool ran = false;
    std::function<void()> step;
    step = [&] {
        SummaryForm* notes = form.summaryForm();
        if (!notes || !notes->isVisible()) {
            QTimer::singleShot(0, &form, step);
            return;
        }
        ran = true;
        EXPECT_FALSE(form.isEnabled()) << "the bookshelf is disabled below the notes";
        act(*notes);
        if (notes->isVisible()) {
            ADD_FAILURE() << "the notes dialog is still open";
            notes->OKButtonClick();
        }
    };
    QTimer::singleShot(0, &form, step);
    form.TitleButton[1]->click();
    EXPECT_TRUE(ran) << "the notes dialog was never shown";
    EXPECT_TRUE(form.isEnabled());
}
