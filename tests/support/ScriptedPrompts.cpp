/*
 * Plays a scripted user for code that asks through prompts. The expect methods append steps to a
 * queue, and each prompt call takes one step from its front through next(), which logs the call,
 * compares it with the step and hands back the step holding the answer. Steps must therefore be
 * queued before the prompt comes up, in the order the prompts will come. Mismatches are reported
 * as non-fatal test failures, so the calling code still gets an answer and runs on. Steps left
 * over raise no failure here; done() and remaining() reveal them.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {
const char* kindName(ScriptedPrompts::Kind k) {
    switch (k) {
    case ScriptedPrompts::Kind::Message:
        return "message";
    case ScriptedPrompts::Kind::Ask:
        return "question";
    case ScriptedPrompts::Kind::Input:
        return "input box";
    case ScriptedPrompts::Kind::OpenFile:
        return "file dialog";
    case ScriptedPrompts::Kind::Font:
        return "font dialog";
    case ScriptedPrompts::Kind::SaveFile:
        return "save dialog";
    }
    return "?";
}
} // namespace

ScriptedPrompts& ScriptedPrompts::expectMessage(const QString& text, const QString& title) {
    Step s;
    s.kind = Kind::Message;
    s.text = text;
    s.title = title;
    script_.push_back(s);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::expectAsk(const QString& text, bool yes, const QString& title) {
    Step s;
    s.kind = Kind::Ask;
    s.text = text;
    s.title = title;
    s.yes = yes;
    script_.push_back(s);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::expectInput(const QString& prompt, const QString& answer,
                                              const QString& title) {
    Step s;
    s.kind = Kind::Input;
    s.text = prompt;
    s.title = title;
    s.answer = answer;
    script_.push_back(s);
    return *this;
}
// Sets checkDefault as well as the text, so an empty defaultText is still compared, whereas
// expectInput leaves the offered default unchecked.
ScriptedPrompts& ScriptedPrompts::expectInputWithDefault(const QString& prompt,
                                                         const QString& defaultText,
                                                         const QString& answer,
                                                         const QString& title) {
    Step s;
    s.kind = Kind::Input;
    s.text = prompt;
    s.title = title;
    s.answer = answer;
    s.inputDefault = defaultText;
    s.checkDefault = true;
    script_.push_back(s);
    return *this;
}
// An empty filter means that any filter is accepted.
ScriptedPrompts& ScriptedPrompts::expectOpenFile(const QString& answer, const QString& filter) {
    Step s;
    s.kind = Kind::OpenFile;
    s.text = filter;
    s.title = QString();
    s.answer = answer;
    script_.push_back(s);
    return *this;
}
// The title stays empty because saveFile() passes an empty one, and next() compares the two.
ScriptedPrompts& ScriptedPrompts::expectSaveFile(const QString& suggested,
                                                const QString& answer) {
    Step s;
    s.kind = Kind::SaveFile;
    s.text = suggested;
    s.answer = answer;
    script_.push_back(s);
    return *this;
}
ScriptedPrompts& ScriptedPrompts::expectFont(const QString& name, double size, bool accepted) {
    Step s;
    s.kind = Kind::Font;
    s.text = QString();
    s.title = QString();
    s.fontName = name;
    s.fontSize = size;
    s.accepted = accepted;
    script_.push_back(s);
    return *this;
}

// Returns null when the script is empty or the kind differs; a differing text or title still
// yields the step. The result points at current_, so it holds only until the next prompt.
const ScriptedPrompts::Step* ScriptedPrompts::next(Kind kind, const QString& text,
                                                   const QString& title) {
    // Logged before any check, so seen() also lists prompts that fail.
    seen_.push_back({kind, text, title});
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << kindName(kind) << ": \"" << text.toStdString()
                      << "\" titled \"" << title.toStdString() << "\"";
        return nullptr;
    }
    // Copied out first, since pop_front() destroys the queued step.
    current_ = script_.front();
    script_.pop_front();
    // The step is already used up here: with a question and then a message scripted, a message
    // arriving first fails and drops the question, and a second message then matches.
    if (current_.kind != kind) {
        ADD_FAILURE() << "expected a " << kindName(current_.kind) << " \""
                      << current_.text.toStdString() << "\" but got a " << kindName(kind) << " \""
                      << text.toStdString() << "\"";
        return nullptr;
    }
    if (kind == Kind::OpenFile) {
        if (!current_.text.isEmpty()) {
            EXPECT_EQ(current_.text.toStdString(), text.toStdString()) << "file dialog filter";
        }
        return &current_;
    }
    if (kind == Kind::Font) return &current_;
    EXPECT_EQ(current_.text.toStdString(), text.toStdString()) << kindName(kind) << " text";
    EXPECT_EQ(current_.title.toStdString(), title.toStdString()) << kindName(kind) << " title";
    return &current_;
}

void ScriptedPrompts::message(const QString& text, const QString& title) {
    next(Kind::Message, text, title);
}

// An unexpected question is answered no.
bool ScriptedPrompts::ask(const QString& text, const QString& title) {
    const Step* s = next(Kind::Ask, text, title);
    return s && s->yes;
}

QString ScriptedPrompts::input(const QString& prompt, const QString& title,
                               const QString& defaultText) {
    const Step* s = next(Kind::Input, prompt, title);
    if (!s) return QString();
    if (s->checkDefault) {
        EXPECT_EQ(s->inputDefault.toStdString(), defaultText.toStdString()) << "input default";
    }
    return s->answer;
}

QString ScriptedPrompts::openFile(const QString& filter) {
    const Step* s = next(Kind::OpenFile, filter, QString());
    // Runs after the step is taken, and also when the prompt was unexpected.
    if (whenOpenFileCloses) whenOpenFileCloses();
    return s ? s->answer : QString();
}

QString ScriptedPrompts::saveFile(const QString&, const QString& suggested) {
    const Step* s = next(Kind::SaveFile, suggested, QString());
    return s ? s->answer : QString();
}

// The arguments are recorded before they can be overwritten; name and size change only when the
// step accepts, so a cancelled or unexpected prompt leaves them as they were.
bool ScriptedPrompts::chooseFont(QString& name, double& size) {
    lastFontNameIn = name;
    lastFontSizeIn = size;
    const Step* s = next(Kind::Font, QString(), QString());
    if (!s || !s->accepted) return false;
    name = s->fontName;
    size = s->fontSize;
    return true;
}
