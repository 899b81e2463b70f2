/*
 * Puts the program's questions to the user as modal Qt dialogs and turns the answer into a plain
 * value. Each call blocks in exec() until the user is done, and its dialog goes away with the
 * call. The file dialogs share one path, runFileDialog: it translates the "Description|*.ext"
 * filter for Qt, may rename the shown file while the dialog is open, and completes the accepted
 * name at the end. The free functions above the class methods do that text work and touch no
 * dialog.
 */
#include "platform/prompter.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace vandor {

QString withDefaultExtension(const QString &name, const QString &extension)
{
    if (name.isEmpty() || extension.isEmpty())
        return name;
    // Looking at the last part alone keeps a dot in a folder name from counting: "a.b/report" with
    // "txt" becomes "a.b/report.txt". A dot at the start of the last part does count, so
    // ".profile" stays.
    const QString last = QFileInfo(name).fileName();
    if (last.contains(QLatin1Char('.')))
        return name;
    return name + QLatin1Char('.') + extension;
}

QString filterExtension(const QString &filter, int index)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Pair `index` has its description at part 2 * index and its patterns right after: in
    // "CSV|*.csv|Any|*.*" index 1 reads part 3. A description without patterns yields nothing, and
    // so does the -1 that indexOf gives for an unknown filter.
    if (index < 0 || 2 * index + 1 >= parts.size())
        return {};
    // Of several patterns the first one counts: "*.jpg;*.png" is cut to "*.jpg", which ends as
    // "jpg".
    QString first = parts[2 * index + 1].section(QLatin1Char(';'), 0, 0).section(QLatin1Char(' '), 0, 0);
    if (!first.startsWith(QStringLiteral("*.")) || first == QStringLiteral("*.*"))
        return {};
    return first.mid(2);
}

QString nameForFilter(const QString &name, const QString &filter, int index)
{
    const QString extension = filterExtension(filter, index);
    if (extension.isEmpty() || name.isEmpty())
        return name;
    const QFileInfo info(name);
    const QString last = info.fileName();
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // Just the last extension is replaced, so "a.tar.gz" becomes "a.tar.csv" for "csv". A dot in
    // first place starts the name rather than an extension: ".profile" becomes ".profile.csv".
    const QString base = dot > 0 ? last.left(dot) : last;
    // Cut from the name as given, so the folder part keeps its exact spelling.
    const QString folder = name.left(name.size() - last.size());
    return folder + base + QLatin1Char('.') + extension;
}

QStringList nameFiltersFromPairs(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // One entry comes out per pair, in order, so a position in this list is also the pair index
    // that filterExtension expects; runFileDialog relies on that. An empty filter splits into a
    // single empty part and gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        result << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return result;
}

void QtPrompter::message(const QString &text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok, parent_);
    box.exec();
}

void QtPrompter::warning(const QString &text)
{
    QMessageBox::warning(parent_, QApplication::applicationName(), text, QMessageBox::Ok);
}

bool QtPrompter::askYesNo(const QString &text)
{
    // Whatever is not Yes comes back as false.
    return QMessageBox::question(parent_, QApplication::applicationName(), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

Prompter::SaveChoice QtPrompter::askSaveChanges(const QString &text)
{
    switch (QMessageBox::warning(parent_, QApplication::applicationName(), text,
                                 QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                 QMessageBox::Save)) {
    case QMessageBox::Save:
        return SaveChoice::Save;
    case QMessageBox::Discard:
        return SaveChoice::Discard;
    default:
        return SaveChoice::Cancel;
    }
}

Prompter::ProblemsChoice QtPrompter::askSaveWithProblems(const QString &text)
{
    // Buttons with a text of their own have no standard code to return, so the answer is found by
    // comparing clickedButton() with the pointers kept here. The box owns the buttons, and the
    // pointers hold as long as it does.
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(), text, QMessageBox::NoButton,
                    parent_);
    QPushButton *save = box.addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton *show = box.addButton(QStringLiteral("Show problems"), QMessageBox::ActionRole);
    box.addButton(QMessageBox::Cancel);
    // Enter pressed at once leads to the problems and does not save.
    box.setDefaultButton(show);
    box.exec();
    if (box.clickedButton() == save)
        return ProblemsChoice::Save;
    if (box.clickedButton() == show)
        return ProblemsChoice::ShowProblems;
    return ProblemsChoice::Cancel;
}

Prompter::RecoveryChoice QtPrompter::askRestoreRecovery(const QString &text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationName(), text, QMessageBox::NoButton,
                    parent_);
    QPushButton *restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("Discard"), QMessageBox::DestructiveRole);
    // Enter pressed at once brings the unsaved changes back and does not discard them.
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryChoice::Restore;
    if (box.clickedButton() == discard)
        return RecoveryChoice::Discard;
    return RecoveryChoice::Later;
}

std::optional<QString> QtPrompter::openFileName(const FileDialogRequest &request)
{
    return runFileDialog(request, false);
}

std::optional<QString> QtPrompter::saveFileName(const FileDialogRequest &request)
{
    return runFileDialog(request, true);
}

std::optional<std::pair<QString, QString>> QtPrompter::askTextPair(const TextPairRequest &request)
{
    // The dialog is a local and owns the widgets made below, so they are deleted with it; the
    // texts have to be copied out before the return.
    QDialog dialog(parent_);
    dialog.setWindowTitle(request.title.isEmpty() ? QApplication::applicationName() : request.title);
    auto *form = new QFormLayout(&dialog);
    auto *first = new QLineEdit(request.first, &dialog);
    auto *second = new QLineEdit(request.second, &dialog);
    // The object names let other code find the two boxes in the open dialog with findChild.
    first->setObjectName(QStringLiteral("firstText"));
    second->setObjectName(QStringLiteral("secondText"));
    form->addRow(request.firstLabel, first);
    form->addRow(request.secondLabel, second);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    first->selectAll();
    // After OK the texts go back unchecked, so either may be empty.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair{first->text(), second->text()};
}

std::optional<int> QtPrompter::askChoice(const QString &text, const QStringList &items)
{
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent_, QApplication::applicationName(), text, items, 0,
                                                 false, &ok);
    // The returned text does not show whether the user cancelled; `ok` does.
    if (!ok)
        return std::nullopt;
    // The dialog returns a text, not a position, so the position is looked up. Items with equal
    // texts would all give the position of the first of them.
    return static_cast<int>(items.indexOf(chosen));
}

std::optional<QString> QtPrompter::runFileDialog(const FileDialogRequest &request, bool save)
{
    QFileDialog dialog(parent_);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Opening insists on a file that exists; saving must also accept a name that does not exist
    // yet.
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!request.title.isEmpty())
        dialog.setWindowTitle(request.title);
    if (!request.startFolder.isEmpty())
        dialog.setDirectory(QFileInfo(request.startFolder).absoluteFilePath());
    const QStringList filters = nameFiltersFromPairs(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        // A selectedFilter outside the list falls back to the first pair.
        dialog.selectNameFilter(filters.value(request.selectedFilter, filters.first()));
    }
    // A copy that the filter handler below may change while the dialog is open; the return at the
    // end must see the extension of the filter chosen last.
    QString defaultExtension = request.defaultExtension;
    dialog.setDefaultSuffix(defaultExtension);
    if (!request.presetName.isEmpty())
        dialog.selectFile(request.presetName);
    // The handler captures locals by reference. That holds because the signal comes from the
    // user's choice during exec(), while they are all alive.
    if (request.nameFollowsFilter)
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString &chosen) {
            const int index = static_cast<int>(filters.indexOf(chosen));
            const QString extension = filterExtension(request.filter, index);
            // A pair such as "Any|*.*" names no extension, so both the shown name and the default
            // extension stay as they are.
            if (extension.isEmpty())
                return;
            defaultExtension = extension;
            dialog.setDefaultSuffix(extension);
            const QString current = dialog.selectedFiles().value(0);
            // With no file named, a save dialog reports the folder it shows, and a folder must not
            // be given an extension. Just the last part of the new name is set, which leaves the
            // dialog in its current folder.
            if (!current.isEmpty() && !QFileInfo(current).isDir())
                dialog.selectFile(QFileInfo(nameForFilter(current, request.filter, index)).fileName());
        });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The dialog may have added the suffix already; such a name has a dot and passes through
    // unchanged.
    return withDefaultExtension(dialog.selectedFiles().first(), defaultExtension);
}

} // namespace vandor
