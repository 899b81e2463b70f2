#include "platform/controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QVariant>
#include <QWidget>

namespace vandor {

int comboItemIndex(const QComboBox *box)
{
    const int current = box->currentIndex();
    if (current >= 0 && box->itemText(current) == box->currentText())
        return current;
    return box->findText(box->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
}

std::filesystem::path exeFolder()
{
    return pathFromQString(QCoreApplication::applicationDirPath());
}

QString nativePath(const std::filesystem::path &path)
{
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
}

std::filesystem::path pathFromQString(const QString &text)
{
    return std::filesystem::path(text.toStdString());
}

void setHint(QWidget *widget, const QString &hint, bool shown)
{
    widget->setProperty("hint", hint);
    widget->setToolTip(shown ? hint : QString());
}

}  // namespace vandor
