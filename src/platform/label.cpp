/*
 * Fits a label to its caption and turns carriage returns into line breaks when it measures and
 * draws. Setting the caption or changing the font runs the fit, which takes its size from the size
 * functions here. Captions holding a carriage return are measured and painted with the same flags
 * and the same converted text, so the two agree; the others go to QLabel.
 */
#include "platform/label.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace vandor {

Label::Label(const QString &caption, QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // QLabel was given only the parent, so the caption passes through this class's setText and the
    // new label is fitted at once.
    setText(caption);
}

void Label::setText(const QString &caption)
{
    QLabel::setText(caption);
    fitToCaption();
}

int Label::drawFlags() const
{
    return static_cast<int>(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
}

QSize Label::shownSize(int width) const
{
    const QMargins m = contentsMargins();
    // A width of 0 sets no bound, so only the caption's own breaks start lines. With width 100 and
    // side margins of 2 the text gets 96 pixels, and the margins are added back to the result.
    const int bound = width > 0 ? width - m.left() - m.right() : QWIDGETSIZE_MAX;
    const QRect r = fontMetrics().boundingRect(QRect(0, 0, bound, QWIDGETSIZE_MAX), drawFlags(),
                                               shownCaption(text()));
    return QSize(r.width() + m.left() + m.right(), r.height() + m.top() + m.bottom());
}

// A caption without carriage returns is a plain QLabel's; one with them is measured and drawn
// with the line breaks they stand for.
QSize Label::sizeHint() const
{
    return text().contains(QLatin1Char('\r')) ? shownSize(wordWrap() ? width() : 0) : QLabel::sizeHint();
}

QSize Label::minimumSizeHint() const
{
    return text().contains(QLatin1Char('\r')) ? sizeHint() : QLabel::minimumSizeHint();
}

int Label::heightForWidth(int width) const
{
    return text().contains(QLatin1Char('\r')) ? shownSize(width).height() : QLabel::heightForWidth(width);
}

void Label::paintEvent(QPaintEvent *event)
{
    if (!text().contains(QLatin1Char('\r'))) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), drawFlags(), palette(), isEnabled(),
                          shownCaption(text()), foregroundRole());
}

void Label::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitToCaption();
}

void Label::fitToCaption()
{
    if (!autoSize_)
        return;
    // The top-left corner stays where the window put the label; only the size follows the text.
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}

QString Label::shownCaption(const QString &caption)
{
    QString shown = caption;
    // Pairs go first: the other order would make two line breaks of each one.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace vandor
