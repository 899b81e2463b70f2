/*
 * Answers the program's prompts from lists prepared beforehand, with no window shown. Each prompt
 * is first appended to shown_, which keeps what was asked and in which order; the asking ones then
 * get their answer through take, from the list for their kind. Open and save dialogs share files_,
 * and nextFile turns its entry into a file name.
 */
#include "support/scripted_prompter.h"

#include <QDir>
#include <QFileInfo>

namespace vandor {

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
    // Questions and dialogs are passed over; messages and warnings keep the order in which they
    // were shown.
    for (const Shown &s : shown_)
        if (s.kind == Kind::Message || s.kind == Kind::Warning)
            texts << s.text;
    return texts;
}

void ScriptedPrompter::message(const QString &text)
{
    shown_.push_back({Kind::Message, text, {}});
}

void ScriptedPrompter::warning(const QString &text)
{
    shown_.push_back({Kind::Warning, text, {}});
}

bool ScriptedPrompter::askYesNo(const QString &text)
{
    shown_.push_back({Kind::Question, text, {}});
    return take(yesNo_, false);
}

Prompter::SaveChoice ScriptedPrompter::askSaveChanges(const QString &text)
{
    shown_.push_back({Kind::SaveQuestion, text, {}});
    return take(saveChoices_, SaveChoice::Cancel);
}

Prompter::ProblemsChoice ScriptedPrompter::askSaveWithProblems(const QString &text)
{
    shown_.push_back({Kind::ProblemsQuestion, text, {}});
    return take(problemsChoices_, ProblemsChoice::Cancel);
}

Prompter::RecoveryChoice ScriptedPrompter::askRestoreRecovery(const QString &text)
{
    shown_.push_back({Kind::RecoveryQuestion, text, {}});
    return take(recoveryChoices_, RecoveryChoice::Later);
}

std::optional<QString> ScriptedPrompter::openFileName(const FileDialogRequest &request)
{
    shown_.push_back({Kind::OpenDialog, {}, request});
    return nextFile(request);
}

std::optional<QString> ScriptedPrompter::saveFileName(const FileDialogRequest &request)
{
    shown_.push_back({Kind::SaveDialog, {}, request});
    return nextFile(request);
}

std::optional<QString> ScriptedPrompter::nextFile(const FileDialogRequest &request)
{
    const FileAnswer answer = take(files_, FileAnswer{});
    // A filter index of 0 or more wins over a name in the answer: the file name is then built from
    // the request alone.
    if (answer.proposedFilter >= 0) {
        // As the real dialog proposes it: the preset name, in the start folder when it names
        // none of its own, with the chosen filter's extension when the name follows the filter.
        QString name = request.presetName;
        // With the start folder "/maps", the preset "a.dat" becomes "/maps/a.dat"; an absolute
        // preset is left alone.
        if (!request.startFolder.isEmpty() && QFileInfo(name).isRelative())
            name = QDir(request.startFolder).filePath(name);
        QString extension = request.defaultExtension;
        if (request.nameFollowsFilter) {
            name = nameForFilter(name, request.filter, answer.proposedFilter);
            extension = filterExtension(request.filter, answer.proposedFilter);
        }
        return withDefaultExtension(name, extension);
    }
    // An answer with neither a filter index nor a name stands for a dismissed dialog.
    if (!answer.name)
        return std::nullopt;
    return withDefaultExtension(*answer.name, request.defaultExtension);
}

std::optional<int> ScriptedPrompter::askChoice(const QString &text, const QStringList &items)
{
    Shown shown{Kind::ChoiceQuestion, text, {}};
    shown.items = items;
    shown_.push_back(std::move(shown));
    return take(choices_, std::optional<int>());
}

std::optional<std::pair<QString, QString>> ScriptedPrompter::askTextPair(const TextPairRequest &request)
{
    shown_.push_back({Kind::TextPairQuestion, request.title, {}, request});
    const TextPair answer = take(textPairs_, TextPair{});
    // The given flag tells a dismissed question from one answered with two empty texts.
    if (!answer.given)
        return std::nullopt;
    return std::pair{answer.first, answer.second};
}

} // namespace vandor
