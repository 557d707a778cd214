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
        form->move(s.x() + (s.width() - f.width()) / 2, s.y() + (s.height() - f.height()) / 2);
    }
    QCoreApplication::processEvents();
}

void runModal(QWidget* dialog, QWidget* below) {
    if (below && below->window()->windowHandle()) {
        dialog->winId();
        dialog->windowHandle()->setTransientParent(below->window()->windowHandle());
    }
    if (below) below->setEnabled(false);
    dialog->show();
    CenterForm(dialog);
    dialog->raise();
    dialog->activateWindow();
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
    if (!QCoreApplication::instance()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    {
        const std::lock_guard<std::mutex> lock(workMutex);
        ++worksRunning;
    }
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> lock(workMutex);
            --worksRunning;
        }
        workEnded.notify_all();
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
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
        place.setX(std::clamp(place.x(), screen.left(), std::max(screen.left(), screenRight)));
        place.setY(std::clamp(place.y(), screen.top(), std::max(screen.top(), screenBottom)));
        if (!QRect(place, frame.size()).intersects(around)) return place;
    }
    return frame.topLeft();
}

void keepWindowClearOf(QWidget* window, const QRect& place, const QWidget* reader) {
    if (!window->isVisible() || !reader) return;
    const QScreen* screen = reader->screen();
    const QRect room = screen ? screen->availableGeometry() : reader->frameGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint to = placeClearOf(frame, place, reader->frameGeometry(), room);
    if (to != frame.topLeft()) window->move(to);
}
