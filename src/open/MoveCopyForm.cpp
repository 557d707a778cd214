/*
 * Asks the reader where an outside book should live and carries out the answer. OfferCopyMove
 * skips the dialog for a book already in the book directory; otherwise it shows the form modally,
 * turns its state into a choice and hands that to CarryOutImport. The form lays itself out once,
 * in its constructor, growing downwards where wrapped captions need more room than the design gave
 * them. Its state is the set option, the dialog result and whether OK is enabled, and Prepare
 * resets all three together.
 */
#include "open/MoveCopyForm.h"

#include "platform/DesignFont.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/Windows.h"

#include <QFont>

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <algorithm>

namespace {

// An option button whose caption wraps over as many lines as its width needs.
class WrappingOptionButton : public QRadioButton {
  public:
    using QRadioButton::QRadioButton;

    // The height the caption needs at the button's width.
    int captionHeight() const {
        // Measures against the width the button has now, so the geometry must be set before this
        // is called. The bounding height may exceed the rectangle passed in, which is how a
        // caption too tall for its place is noticed.
        return fontMetrics()
                   .boundingRect(captionRect(), Qt::AlignLeft | Qt::TextWordWrap, text())
                   .height() +
               2;
    }

  protected:
    QRect captionRect() const {
        // The caption starts to the right of the indicator by the style's own measures. Measuring
        // and painting share this rectangle, so both wrap at the same width.
        const int indent = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
                           style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
        return rect().adjusted(indent, 0, 0, 0);
    }

    // Paints the button in parts, as the caption has to wrap: the style draws the indicator and
    // the focus frame, the painter draws the text between them.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        option.text.clear();
        // The option first holds the whole button; it is narrowed to the indicator's place, or the
        // primitive would be drawn over the full area.
        option.rect = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, this);
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        // Receives the area the wrapped text really took, so the focus frame hugs the caption and
        // not the whole button.
        QRect used;
        painter.drawText(captionRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text(),
                         &used);
        if (hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            focus.rect = used.adjusted(-1, 0, 1, 0);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
    // The whole rectangle takes clicks, so every line of a wrapped caption sets the option.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

MoveCopyForm::MoveCopyForm(QWidget* parent) : QDialog(parent, FixedDialogFlags) {
    setObjectName(QStringLiteral("MoveCopyForm"));
    setWindowTitle(QStringLiteral("Move, copy or leave file?"));
    setFont(designFont());

    label2_ = new QLabel(
        QStringLiteral("The file you've selected is not in Folvane's own book directory."), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    QFont bold(designFont());
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    label2_->setFont(bold);
    label2_->setWordWrap(true);
    label2_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    frame1_ = new QGroupBox(QStringLiteral("Would you like to:"), this);
    frame1_->setObjectName(QStringLiteral("Frame1"));

    const std::array<QString, 3> captions = {
        QStringLiteral("Move it to the book directory, deleting the original file to conserve "
                       "hard drive space."),
        QStringLiteral("Copy it to the book directory, leaving the original where it is."),
        QStringLiteral("Leave it where it is now and open that copy from Folvane. - You "
                       "shouldn't choose this if the file is on a floppy drive and you intend to "
                       "add it your reading list."),
    };
    std::array<WrappingOptionButton*, 3> buttons{};
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new WrappingOptionButton(captions[i], frame1_);
        options_[i] = buttons[i];
        options_[i]->setObjectName(QStringLiteral("MoveCopyOption%1").arg(i));
        // The index is captured by value because the loop variable is gone when the click comes.
        connect(options_[i], &QRadioButton::clicked, this, [this, i] { MoveCopyOption_Click(i); });
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("OKButton"));
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    // The layout in twips. A caption that needs more lines in the font at hand than it had in
    // the design font makes its control taller, and what lies below moves down as much.
    const QRect label = toPixels(240, 240, 5535, 495);
    // The label only ever grows: a text shorter than the design height keeps that height.
    label2_->setGeometry(label.adjusted(
        0, 0, 0, std::max(0, label2_->heightForWidth(label.width()) - label.height())));
    // Two running sums carry the growth downwards: this one for the controls on the form, inFrame
    // for the options inside the frame. If the label grows by 6 pixels and the options by 10
    // together, the frame moves down 6 and becomes 10 taller, and the OK button moves down 16, as
    // does the dialog's lower edge.
    int below = label2_->geometry().height() - label.height();
    int inFrame = 0;
    const std::array<int, 3> tops = {360, 960, 1560};
    const std::array<int, 3> heights = {495, 495, 615};
    for (int i = 0; i < 3; ++i) {
        const QRect place = toPixels(360, tops[i], 4215, heights[i]).translated(0, inFrame);
        // The design place is set first because captionHeight measures at the current width; the
        // second call then adds the missing height.
        buttons[i]->setGeometry(place);
        const int extra = std::max(0, buttons[i]->captionHeight() - place.height());
        buttons[i]->setGeometry(place.adjusted(0, 0, 0, extra));
        inFrame += extra;
    }
    frame1_->setGeometry(
        toPixels(480, 840, 5055, 2295).translated(0, below).adjusted(0, 0, 0, inFrame));
    // Added only after the frame is placed: the options' growth stretches the frame but moves just
    // what lies below it.
    below += inFrame;
    ok_->setGeometry(toPixels(480, 3360, 5055, 495).translated(0, below));
    // The controls stand symmetric in an area of 6015 by 4035 twips.
    setFixedSize(toPixels(0, 0, 6015, 4035).size() + QSize(0, below));

    Prepare();
}

void MoveCopyForm::Prepare() {
    ok_->setEnabled(false);
    ok_->setDefault(false);
    // Without this the dialog would pick an auto-default button as its default when shown, and
    // Enter would be tied to OK before an option is set.
    ok_->setAutoDefault(false);
    // Radio buttons in one group keep one of them set; clearing all needs the group let go.
    for (QRadioButton* option : options_)
        option->setAutoExclusive(false);
    // Clearing an option in code does not emit clicked, so OK stays disabled here.
    for (QRadioButton* option : options_)
        option->setChecked(false);
    for (QRadioButton* option : options_)
        option->setAutoExclusive(true);
    // Forgets an earlier OK, which Choice would otherwise still see.
    setResult(QDialog::Rejected);
}

// Any option will do, so the index is not looked at: OK can now be pressed, and Enter presses it.
void MoveCopyForm::MoveCopyOption_Click(int) {
    ok_->setEnabled(true);
    ok_->setDefault(true);
}

ImportChoice MoveCopyForm::Choice() const {
    // The result is tested before the options: a reader who sets Move and then closes the dialog
    // with Escape gets Leave, and the original stays untouched.
    if (result() == QDialog::Accepted) {
        if (options_[0]->isChecked()) return ImportChoice::Move;
        if (options_[1]->isChecked()) return ImportChoice::Copy;
    }
    return ImportChoice::Leave;
}

ImportResult OfferCopyMove(const QString& currentPath, const QString& bookDir, QWidget* over,
                           Prompts& prompts) {
    if (IsInBookDir(bookDir, currentPath)) return ImportResult{Imported::Left, currentPath, {}, {}};

    // The dialog is a window of its own, kept above the main window: as a child of the main
    // window it would be disabled with it while it is on show.
    MoveCopyForm form;
    form.Prepare();
    runModal(&form, over);

    ImportResult result = CarryOutImport(bookDir, currentPath, form.Choice());
    // On failure the result already holds the original path, so telling the reader is all that is
    // left to do.
    if (!result.error.isEmpty())
        prompts.message(QStringLiteral("The book could not be copied into the book "
                                              "directory (%1).\rIt will be opened where it is.")
                                   .arg(result.error));
    return result;
}
