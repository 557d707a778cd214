#pragma once
// Test double of the prompts seam: answers each prompt from a script, records every
// prompt with its exact text and title, and fails the test on one it did not expect.
#include "platform/Prompts.h"

#include <QString>
#include <deque>
#include <functional>
#include <vector>

class ScriptedPrompts : public Prompts {
  public:
    enum class Kind { Message, Ask, Input, OpenFile, Font, SaveFile };
    struct Step {
        Kind kind = Kind::Message;
        QString text;  // exact text (message, question, input prompt); for OpenFile the filter
        QString title; // exact title; ignored for OpenFile and Font
        // Answers: Ask uses yes; Input and OpenFile use answer; Font uses fontName/fontSize
        // and accepted (false: cancelled).
        bool yes = false;
        QString answer;
        QString fontName;
        double fontSize = 0;
        bool accepted = true;
        QString inputDefault; // for Input: the default text the prompt must offer
        bool checkDefault = false;
    };
    struct Seen {
        Kind kind;
        QString text;
        QString title;
    };

    // Script builders.
    ScriptedPrompts& expectMessage(const QString& text, const QString& title = AppTitle);
    ScriptedPrompts& expectAsk(const QString& text, bool yes, const QString& title = AppTitle);
    ScriptedPrompts& expectInput(const QString& prompt, const QString& answer,
                                 const QString& title = AppTitle);
    ScriptedPrompts& expectInputWithDefault(const QString& prompt, const QString& defaultText,
                                            const QString& answer, const QString& title = AppTitle);
    ScriptedPrompts& expectOpenFile(const QString& answer, const QString& filter = QString());
    ScriptedPrompts& expectFont(const QString& name, double size, bool accepted = true);
    // A file-save dialog that must offer the suggested path; answer is the path chosen.
    ScriptedPrompts& expectSaveFile(const QString& suggested, const QString& answer);

    // Everything scripted was asked.
    bool done() const { return script_.empty(); }
    size_t remaining() const { return script_.size(); }
    const std::vector<Seen>& seen() const { return seen_; }
    // The name and size the last font prompt was opened with.
    QString lastFontNameIn;
    double lastFontSizeIn = 0;
    // Runs as a file prompt ends, before it answers: what the real file dialog does to the
    // windows as it closes (its parent, the main window, takes the focus back).
    std::function<void()> whenOpenFileCloses;

    void message(const QString& text, const QString& title = AppTitle) override;
    bool ask(const QString& text, const QString& title = AppTitle) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& filter) override;
    QString saveFile(const QString& filter, const QString& suggested) override;
    bool chooseFont(QString& name, double& size) override;

  private:
    const Step* next(Kind kind, const QString& text, const QString& title);
    std::deque<Step> script_;
    std::vector<Seen> seen_;
    Step current_;
};
