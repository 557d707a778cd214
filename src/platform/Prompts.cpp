#include "platform/Prompts.h"

#include "platform/Windows.h"

#include <QApplication>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>

int messageBoxMinimumWidth(const QString& title) {
    // The title in a bold face, plus room for the window's icon and close box and the
    // title bar's margins, which window managers draw at about this size.
    QFont bold = QApplication::font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 120;
}

std::unique_ptr<QMessageBox> makeMessageBox(QWidget* parent, const QString& title,
                                            const QString& text,
                                            QMessageBox::StandardButtons buttons) {
    auto box = std::make_unique<QMessageBox>(QMessageBox::NoIcon, title, text, buttons, parent);
    box->setWindowFlags(FixedDialogFlags);
    box->setTextFormat(Qt::PlainText);
    // A short text would make the box narrower than its title: a spacer across the whole
    // grid keeps it wide enough.
    if (auto* grid = qobject_cast<QGridLayout*>(box->layout()))
        grid->addItem(new QSpacerItem(messageBoxMinimumWidth(title), 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return box;
}

void QtPrompts::message(const QString& text, const QString& title) {
    makeMessageBox(parent_, title, text, QMessageBox::Ok)->exec();
}

bool QtPrompts::ask(const QString& text, const QString& title) {
    auto box = makeMessageBox(parent_, title, text, QMessageBox::Yes | QMessageBox::No);
    box->setDefaultButton(QMessageBox::Yes);
    box->setEscapeButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

QString QtPrompts::input(const QString& prompt, const QString& title, const QString& defaultText) {
    bool ok = false;
    QString text =
        QInputDialog::getText(parent_, title, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

QString QtPrompts::openFile(const QString& filter) {
    // "Desc (*.a)|*.a|Desc (*.b)|*.b" becomes Qt's "Desc (*.a);;Desc (*.b)".
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList qtFilters;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        qtFilters << parts[i];
    return QFileDialog::getOpenFileName(parent_, QString(), QString(),
                                        qtFilters.join(QStringLiteral(";;")));
}

QString QtPrompts::saveFile(const QString& filter, const QString& suggested) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList qtFilters;
    for (qsizetype i = 0; i < parts.size(); i += 2)
        qtFilters << parts[i];
    return QFileDialog::getSaveFileName(parent_, QString(), suggested,
                                        qtFilters.join(QStringLiteral(";;")));
}

bool QtPrompts::chooseFont(QString& name, double& size) {
    // The dialog opens on the face the pages show: the family as it is installed (a name
    // that is not installed shows under the name of the face that stands in for it), in
    // its regular style, at the given size. Left to itself it would pick a style of its own,
    // often an italic one.
    QFont requested(name);
    if (size > 0) requested.setPointSizeF(size);
    const QFontInfo shown(requested);
    QFont initial(shown.family());
    if (!shown.styleName().isEmpty()) initial.setStyleName(shown.styleName());
    if (size > 0) initial.setPointSizeF(size);
    QFontDialog dialog(initial, parent_);
    dialog.setOptions(QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts);
    const QFont opened = dialog.currentFont();
    if (dialog.exec() != QDialog::Accepted) return false;
    const QFont chosen = dialog.selectedFont();
    // What the user left as it was keeps the value it came with: a stand-in face is not a
    // new name, and a size the dialog can only show rounded is not a new size.
    if (chosen.family() != opened.family()) name = chosen.family();
    if (chosen.pointSizeF() != opened.pointSizeF()) size = chosen.pointSizeF();
    return true;
}
