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
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.wstring()));
#else
    return QDir::toNativeSeparators(QString::fromStdString(path.string()));
#endif
}

std::filesystem::path pathFromQString(const QString &text)
{
#ifdef _WIN32
    // The wide name as it is: a narrow one would pass through the ANSI code page.
    return std::filesystem::path(text.toStdWString());
#else
    return std::filesystem::path(text.toStdString());
#endif
}

// On Windows the core spells names in UTF-8 (pathText, path::string()), where QFile's encoding of
// file names would be the ANSI code page; POSIX systems take the file system's own bytes.
QString fileNameText(const std::string &name)
{
#ifdef _WIN32
    return QString::fromStdString(name);
#else
    return QFile::decodeName(QByteArray::fromStdString(name));
#endif
}

std::string fileNameFromText(const QString &text)
{
#ifdef _WIN32
    return text.toStdString();
#else
    return QFile::encodeName(text).toStdString();
#endif
}

void setHint(QWidget *widget, const QString &hint, bool shown)
{
    widget->setProperty("hint", hint);
    widget->setToolTip(shown ? hint : QString());
}

} // namespace vandor
