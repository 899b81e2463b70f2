#include "platform/label.h"

#include <QEvent>

namespace vandor {

Label::Label(const QString &caption, QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setText(caption);
}

void Label::setText(const QString &caption)
{
    QLabel::setText(shownCaption(caption));
    fitToCaption();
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
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return shown;
}

} // namespace vandor
