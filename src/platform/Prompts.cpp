#include "platform/Prompts.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

void QtPrompts::message(const QString& text, const QString& title) {
    QMessageBox::information(parent_, title, text, QMessageBox::Ok);
}

bool QtPrompts::ask(const QString& text, const QString& title) {
    return QMessageBox::question(parent_, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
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

bool QtPrompts::chooseFont(QString& name, double& size) {
    QFont initial;
    if (!name.isEmpty()) initial.setFamily(name);
    if (size > 0) initial.setPointSizeF(size);
    bool ok = false;
    QFont chosen = QFontDialog::getFont(&ok, initial, parent_, QString(),
                                        QFontDialog::ScalableFonts | QFontDialog::NonScalableFonts);
    if (!ok) return false;
    // A dialog opened without a name keeps it empty unless the user picked a family.
    if (!name.isEmpty() || chosen.family() != initial.family()) name = chosen.family();
    size = chosen.pointSizeF();
    return true;
}
