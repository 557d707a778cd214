/*
 * Places and shows windows, and lets a long job run beside a live event loop. CenterForm serves
 * both ways of showing a window: bringUpModeless returns at once, while runModal pumps events
 * until the dialog is gone from view. runWhileEventsRun counts its jobs in worksRunning, guarded
 * by workMutex, and waitForBackgroundWork sleeps on workEnded until that count is zero. For moving
 * out of the way, keepWindowClearOf applies the rectangle that clearFrameFor chooses, and
 * clearFrameFor first tries the positions of placeClearOf before it shrinks anything.
 */
#include "platform/Windows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

void CenterForm(QWidget* form) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect s = screen->geometry();
        const QRect f = form->frameGeometry();
        // The screen's own origin is added so that a second screen works: on one starting at x
        // 1920 and 1920 wide, a 500 pixel frame goes to 1920 + 710 = 2630.
        form->move(s.x() + (s.width() - f.width()) / 2, s.y() + (s.height() - f.height()) / 2);
    }
    QCoreApplication::processEvents();
}

void bringUpModeless(QWidget* window, const QString& caption, QWidget* focus) {
    window->setWindowTitle(caption);
    window->setWindowState(window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    if (!window->isVisible()) {
        // Shown before centring, because the frame geometry includes the title bar and borders
        // only once the window system has framed the window.
        window->show();
        CenterForm(window);
    }
    window->raise();
    window->activateWindow();
    focus->setFocus();
}

void runModal(QWidget* dialog, QWidget* below) {
    if (below && below->window()->windowHandle()) {
        // Asking for the id forces the native window into being; until then windowHandle() may be
        // null and could take no transient parent.
        dialog->winId();
        dialog->windowHandle()->setTransientParent(below->window()->windowHandle());
    }
    if (below) below->setEnabled(false);
    dialog->show();
    CenterForm(dialog);
    dialog->raise();
    dialog->activateWindow();
    // An event handler may delete the dialog while the loop runs; the guarded pointer then turns
    // null and ends the loop.
    QPointer<QWidget> guard(dialog);
    while (guard && guard->isVisible())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    if (below) below->setEnabled(true);
}

namespace {
std::mutex workMutex;
std::condition_variable workEnded;
int worksRunning = 0;
} // namespace

void waitForBackgroundWork() {
    std::unique_lock<std::mutex> lock(workMutex);
    workEnded.wait(lock, [] { return worksRunning == 0; });
}

void runWhileEventsRun(const std::function<void()>& work) {
    // Without an application object there is no event loop to run, so the work runs right here and
    // its exceptions pass straight through.
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    {
        // Counted before the thread starts, so a waiter can't see zero while the work is about to
        // begin.
        const std::lock_guard<std::mutex> lock(workMutex);
        ++worksRunning;
    }
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is carried
            // over to the calling thread.
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(workMutex);
            --worksRunning;
        }
        workEnded.notify_all();
        // Queued, so the quit runs in the loop's own thread. If the work ends before exec()
        // starts, the quit waits in the queue instead of being lost.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The worker uses loop and failure by reference, so it must have ended before failure is read
    // and both go out of scope.
    worker.join();
    if (failure) std::rethrow_exception(failure);
}

QPoint placeClearOf(const QRect& frame, const QRect& hit, const QRect& reader,
                    const QRect& screen) {
    const QRect around = hit.adjusted(-12, -12, 12, 12);
    if (hit.isEmpty() || !frame.intersects(around)) return frame.topLeft();
    // The far edges as x() + width(): right() and bottom() stop one pixel short.
    const int left = reader.x() + 40, right = reader.x() + reader.width() - frame.width() - 40;
    const int top = reader.y() + 90, bottom = reader.y() + reader.height() - frame.height() - 40;
    // With a reader at x 100, 800 wide, and a frame 300 wide, left is 140 and right is 560; a
    // frame centred in the right half tries 140 first.
    const int otherSide = frame.center().x() > reader.center().x() ? left : right;
    const int sameSide = frame.left();
    const int screenRight = screen.x() + screen.width() - frame.width();
    const int screenBottom = screen.y() + screen.height() - frame.height();
    const QPoint places[] = {{otherSide, frame.top()},    {sameSide, top},
                             {sameSide, bottom},          {otherSide, top},
                             {otherSide, bottom},         {screen.left(), screen.top()},
                             {screenRight, screen.top()}, {screen.left(), screenBottom},
                             {screenRight, screenBottom}};
    for (QPoint place : places) {
        // std::clamp needs its upper bound no lower than its lower one. A frame wider than the
        // screen makes screenRight less than screen.left(), so max() pins it to the left edge.
        place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screenRight)));
        place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screenBottom)));
        if (!QRect(place, frame.size()).intersects(around)) return place;
    }
    // Nothing was clear, so the old position comes back; callers have to test the result
    // themselves.
    return frame.topLeft();
}

namespace {
bool clearOfAll(const QRect& frame, const std::vector<QRect>& around) {
    return std::none_of(around.begin(), around.end(),
                        [&](const QRect& part) { return frame.intersects(part); });
}
} // namespace

QRect clearFrameFor(const QRect& frame, const std::vector<QRect>& parts, const QRect& reader,
                    const QRect& screen, const QSize& least) {
    std::vector<QRect> around;
    QRect all;
    for (const QRect& part : parts) {
        if (part.isEmpty()) continue;
        around.push_back(part.adjusted(-12, -12, 12, 12));
        all = all.united(part);
    }
    if (around.empty() || clearOfAll(frame, around)) return frame;
    // At its size: the few places placeClearOf tries, for the whole place and for each part.
    std::vector<QRect> places{all};
    if (parts.size() > 1) places.insert(places.end(), parts.begin(), parts.end());
    for (const QRect& place : places) {
        if (place.isEmpty()) continue;
        const QRect at(placeClearOf(frame, place, reader, screen), frame.size());
        // A position found for one part may still cover another, so it is tested against them all.
        if (clearOfAll(at, around)) return at;
    }
    // Shrunk into the room the screen leaves on a side of the place: the largest that keeps
    // the least size, else the largest at all.
    const QRect near = all.adjusted(-12, -12, 12, 12);
    const int screenRight = screen.x() + screen.width(), screenBottom = screen.y() + screen.height();
    // These corners are inclusive, hence the - 1. On a screen 1000 wide with a place at x 400, 200
    // wide, near spans 388 to 611, leaving 0 to 387 on the left and 612 to 999 on the right.
    const QRect rooms[] = {
        QRect(QPoint(screen.x(), screen.y()), QPoint(near.x() - 1, screenBottom - 1)),
        QRect(QPoint(near.x() + near.width(), screen.y()), QPoint(screenRight - 1, screenBottom - 1)),
        QRect(QPoint(screen.x(), screen.y()), QPoint(screenRight - 1, near.y() - 1)),
        QRect(QPoint(screen.x(), near.y() + near.height()), QPoint(screenRight - 1, screenBottom - 1)),
    };
    QRect best, bestAtLeast;
    const auto area = [](const QRect& r) { return qint64(r.width()) * r.height(); };
    for (const QRect& room : rooms) {
        if (room.isEmpty()) continue;
        // Bounded by the frame's own size, so a large room never enlarges the window.
        const QSize size = frame.size().boundedTo(room.size());
        // As near to where it stands as the room allows.
        const QPoint at(std::clamp(frame.x(), room.x(), room.x() + room.width() - size.width()),
                        std::clamp(frame.y(), room.y(), room.y() + room.height() - size.height()));
        const QRect place(at, size);
        if (!clearOfAll(place, around)) continue;
        // Strictly larger, so of equal rooms the earlier one in the list wins.
        if (area(place) > area(best)) best = place;
        if (size.width() >= least.width() && size.height() >= least.height() &&
            area(place) > area(bestAtLeast))
            bestAtLeast = place;
    }
    if (!bestAtLeast.isEmpty()) return bestAtLeast;
    return best.isEmpty() ? frame : best;
}

void keepWindowClearOf(QWidget* window, const std::vector<QRect>& parts, const QWidget* reader,
                       QSize wanted) {
    if (!window->isVisible() || !reader) return;
    const QScreen* screen = reader->screen();
    const QRect room = screen ? screen->availableGeometry() : reader->frameGeometry();
    const QRect frame = window->frameGeometry();
    // The window's frame around its inside.
    const QSize border = frame.size() - window->size();
    if (wanted.isEmpty()) wanted = window->size();
    const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize()) + border;
    const QRect to = clearFrameFor(QRect(frame.topLeft(), wanted + border), parts,
                                   reader->frameGeometry(), room, least);
    if (to.size() - border != window->size()) window->resize(to.size() - border);
    if (to.topLeft() != frame.topLeft()) window->move(to.topLeft());
}
