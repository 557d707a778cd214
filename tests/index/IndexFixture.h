#pragma once
// The index window over a small stand-in for the main window: a program directory in a
// temporary folder, pages the test writes itself, every prompt answered from a script.
#include "index/IndexForm.h"
#include "shelf/AddToList.h"
#include "support/FakeHost.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

class IndexFixture : public ::testing::Test {
  protected:
    FakeHost host;
    ReaderState& s = host.s;
    ScriptedPrompts& prompts = host.scripted;
    std::unique_ptr<IndexForm> form;

    void SetUp() override {
        form = std::make_unique<IndexForm>(host);
        host.fontSize = 10;
        host.afterClose = [this] { form->FollowBook(QString()); }; // as the main window tells it
        host.addToList = [this] { ::AddItToTheList(host); };
    }
    void TearDown() override {
        host.afterClose = nullptr;
        form.reset();
        EXPECT_TRUE(prompts.done()) << prompts.remaining() << " scripted prompts never came";
    }

    // A page string as the pagination makes it: line break, text, two line breaks, the
    // number indent and the page number.
    static QString pageString(const QString& text, int number) {
        return QStringLiteral("\r\n") + text + QStringLiteral("\r\n\r\n     ") +
               QString::number(number);
    }
    // Opens a book of these page texts (a new pagination).
    void setPages(const QStringList& texts) {
        s.Pages.clear();
        for (int i = 0; i < texts.size(); ++i)
            s.Pages.push_back(pageString(texts[i], i + 1));
        s.PageCount = static_cast<int>(texts.size());
        const bool opened = !s.BookIsOpen;
        s.BookIsOpen = true;
        ++s.PagesGeneration;
        if (opened) form->FollowBook(QStringLiteral("Index for B")); // as the main window does
    }

    // Lists the open book with a per-book file of these lines; returns the file's path.
    QString listBook(const QByteArray& perBookBytes = defaultPerBook()) {
        s.Books = {
            {QStringLiteral("/books/b.txt"), QStringLiteral("B"), QStringLiteral("BK0.PRF")}};
        s.LastBookIndex = 0;
        s.CurrentBookIndex = 0;
        s.BookIsListed = true;
        const QString file = s.ProgramDir + QStringLiteral("BK0.PRF");
        writeBytes(file, perBookBytes);
        return file;
    }
    static QByteArray defaultPerBook() {
        return "Title = B\r\nAuthor = \r\nPath = /books/b.txt\r\nPreference File = BK0.PRF\r\n"
               "Font = DejaVu Sans\r\nFontSize = 10\r\nBookmark = 0\r\nNotes:\r\nNotes End:\r\n"
               "Index words:\r\nIndex End:\r\n";
    }
    static QStringList fileLines(const QString& file) {
        QString text = QString::fromUtf8(readBytes(file));
        if (text.endsWith(QStringLiteral("\r\n"))) text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }
    // The lines of the per-book file after "Notes End:".
    QStringList indexSection(const QString& file) {
        const QStringList lines = fileLines(file);
        return lines.mid(lines.indexOf(QStringLiteral("Notes End:")) + 1);
    }

    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < form->indexList()->count(); ++i)
            out << form->indexList()->item(i)->text();
        return out;
    }
    QStringList goToLines() const {
        QStringList out;
        for (int i = 0; i < form->pageList()->count(); ++i)
            out << form->pageList()->item(i)->text();
        return out;
    }

    // The button with this caption, found by its object name.
    QPushButton* button(int i) const {
        auto* b = form->findChild<QPushButton*>(QStringLiteral("Command%1").arg(i));
        EXPECT_NE(b, nullptr);
        return b;
    }
    void click(int i) {
        QPushButton* b = button(i);
        ASSERT_TRUE(b->isEnabled()) << b->accessibleName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void clickEntry(int row) {
        QListWidget* list = form->findChild<QListWidget*>(QStringLiteral("IndexList"));
        ASSERT_NE(list, nullptr);
        ASSERT_LT(row, list->count());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    void doubleClickGoTo(int row) {
        QListWidget* list = form->findChild<QListWidget*>(QStringLiteral("PageList"));
        ASSERT_NE(list, nullptr);
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    // The Add button's input box, answered with this word.
    void expectAdd(const QString& word) {
        prompts.expectInput(QStringLiteral("Word to add?"), word,
                            QStringLiteral("Add a word to the index"));
    }
    // Adds a word through the Add button; whatever it asks next is scripted before.
    void addWord(const QString& word) {
        expectAdd(word);
        click(0);
    }
};
