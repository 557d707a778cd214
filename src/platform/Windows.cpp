#include "platform/Windows.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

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
