#pragma once
// A reader started in a temporary program directory that holds the toolbar pictures,
// with every prompt answered from a script and the process end recorded.
#include "core/ReaderState.h"
#include "pages/PaginationRun.h"
#include "pages/SpreadView.h"
#include "platform/PageBox.h"
#include "shell/BookMain.h"
#include "support/ScriptedPrompts.h"
#include "support/TestFiles.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

class ReaderFixture : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    QString oldCwd;
    ReaderState state;
    ScriptedPrompts prompts;
    std::unique_ptr<BookMain> w;
    int ended = 0;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oldCwd = QDir::currentPath();
        const QDir assets(QStringLiteral(FOLVANE_SOURCE_DIR "/assets"));
        for (const QString& f : assets.entryList({QStringLiteral("*.bmp")}))
            QFile::copy(assets.filePath(f), path(f));
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        delete std::exchange(waiting(), nullptr);
        w.reset();
        QDir::setCurrent(oldCwd);
        EXPECT_TRUE(prompts.done()) << prompts.remaining() << " scripted prompts never came";
    }

    // Starts the reader; the colour message comes first.
    bool start(int depth = 24) {
        prompts.expectMessage(QString::number(depth) + QStringLiteral("-bit color"));
        w = std::make_unique<BookMain>(state, prompts);
        w->endProcess = [this] { ++ended; };
        w->colorDepth = [depth] { return depth; };
        return w->Load();
    }

    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }

    // Book.prf in the design font's place, listing the books (path and title) in order with
    // the per-book files BK0.PRF, BK1.PRF, ...
    void writeBookList(const QList<QPair<QString, QString>>& books) {
        QString text = QStringLiteral("Font = DejaVu Sans\r\nFont size =10\r\nBooks in list:\r\n");
        for (qsizetype i = 0; i < books.size(); ++i)
            text += QStringLiteral("%1-792ff-BK%2.PRF-792ff-%3\r\n")
                        .arg(books[i].first)
                        .arg(i)
                        .arg(books[i].second);
        writeBytes(path(QStringLiteral("Book.prf")),
                   (text + QStringLiteral("End of book list.\r\n")).toUtf8());
    }

    static QStringList fileLines(const QString& file) {
        QString text = QString::fromUtf8(readBytes(file));
        if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    // The keys of the enabled toolbar buttons, in toolbar order.
    QString enabledButtons() const {
        QStringList keys;
        for (int i = 0; i < ToolButtonCount; ++i)
            if (w->button(i)->isEnabled()) keys << toolButtons()[i].key;
        return keys.join(QLatin1Char(' '));
    }

    // Opens a book file the way the open command does once the file is chosen.
    bool openBook(const QString& file, BookLoadType type = BookLoadType::PlainText) {
        state.CurrentBookPath = file;
        if (!w->SuccessfullyOpenedFile(file, type)) return false;
        w->LoadPageArray();
        return true;
    }

    SpreadView* spread() const { return w->spread(); }
    PaginationRun* pagination() const { return w->pagination(); }
    QString pageText(int i) const { return spread()->page(i)->text(); }

    // Clicks the enabled button of that object name in the window.
    static void click(QWidget* form, const char* name) {
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Clicks the row of the bookshelf's list.
    static void selectRow(QWidget* form, int row) {
        auto* list = form->findChild<QListWidget*>(QStringLiteral("BookList"));
        ASSERT_NE(list, nullptr);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }

    // Runs fn once a visible top-level window with this object name exists: the way tests
    // drive a modal dialog from inside its event loop.
    // A waiting fn that never ran ends with its test.
    static void whenVisible(const QString& objectName, std::function<void(QWidget*)> fn) {
        if (!waiting()) waiting() = new QObject;
        auto* timer = new QTimer(waiting());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, objectName, fn] {
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (t->objectName() == objectName && t->isVisible()) {
                    timer->stop();
                    timer->deleteLater();
                    fn(t);
                    return;
                }
            }
        });
        timer->start();
    }
    static QObject*& waiting() {
        static QObject* owner = nullptr;
        return owner;
    }
};

// A text of numbered lines, long enough for many pages.
inline QString numberedLines(int count, const QString& eol = QStringLiteral("\n")) {
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Line %1 of the test book, with a few more words.").arg(i) + eol;
    return text;
}
