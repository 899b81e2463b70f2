#include "platform/controls.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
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

void addComboItems(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    const int index = box->currentIndex();
    const QString text = box->currentText();
    box->addItems(items);
    if (index < 0) {
        box->setCurrentIndex(-1);
        box->setEditText(text);
    }
}

void replaceComboItems(QComboBox *box, const QStringList &items)
{
    const QSignalBlocker block(box);
    const bool keepText = comboItemIndex(box) < 0;
    const QString text = box->currentText();
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(-1);
    box->setEditText(keepText ? text : QString());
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

QString fileNameText(const std::string &name)
{
    return QFile::decodeName(QByteArray::fromStdString(name));
}

std::string fileNameFromText(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

void setHint(QWidget *widget, const QString &hint, bool shown)
{
    widget->setProperty("hint", hint);
    widget->setToolTip(shown ? hint : QString());
}

} // namespace vandor
