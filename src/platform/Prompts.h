#pragma once
// Every message box, input box, file-open dialog and font dialog of the reader goes
// through this interface, so tests can answer them from a script.
#include <QMessageBox>
#include <QString>

#include <memory>

class QWidget;

inline const QString AppTitle = QStringLiteral("Folvane");

class Prompts {
  public:
    virtual ~Prompts() = default;
    // Message box with an OK button.
    virtual void message(const QString& text, const QString& title = AppTitle) = 0;
    // Question with Yes and No buttons; true for Yes.
    virtual bool ask(const QString& text, const QString& title = AppTitle) = 0;
    // One-line input box; empty text when cancelled.
    virtual QString input(const QString& prompt, const QString& title,
                          const QString& defaultText) = 0;
    // File-open dialog with a type filter ("Desc (*.txt)|*.txt|..."); empty when cancelled.
    virtual QString openFile(const QString& filter) = 0;
    // File-save dialog with a type filter (as openFile's) that offers the suggested path;
    // the path chosen, empty when cancelled.
    virtual QString saveFile(const QString& filter, const QString& suggested) = 0;
    // Font dialog that lists screen fonts, opened on the font name (in its regular style)
    // and size given; they hold the chosen ones on return, each unchanged when the user
    // left it as it was. False when cancelled.
    virtual bool chooseFont(QString& name, double& size) = 0;
};

// A plain message box: no icon, a fixed border without minimise or maximise box, and wide
// enough for its title to show whole in the title bar.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons);
// The least width of a message box with this title.
int messageBoxMinimumWidth(const QString& title);

// The real dialogs, shown over the given window.
class QtPrompts : public Prompts {
  public:
    explicit QtPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    void message(const QString& text, const QString& title = AppTitle) override;
    bool ask(const QString& text, const QString& title = AppTitle) override;
    QString input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFile(const QString& filter) override;
    QString saveFile(const QString& filter, const QString& suggested) override;
    bool chooseFont(QString& name, double& size) override;

  private:
    QWidget* parent_;
};
