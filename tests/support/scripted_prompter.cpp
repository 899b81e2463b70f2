#include "support/scripted_prompter.h"

namespace vandor {

QStringList ScriptedPrompter::messages() const
{
    QStringList texts;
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
    if (yesNo_.empty()) {
        ++unexpected_;
        return false;
    }
    const bool yes = yesNo_.front();
    yesNo_.pop_front();
    return yes;
}

Prompter::SaveChoice ScriptedPrompter::askSaveChanges(const QString &text)
{
    shown_.push_back({Kind::SaveQuestion, text, {}});
    if (saveChoices_.empty()) {
        ++unexpected_;
        return SaveChoice::Cancel;
    }
    const SaveChoice choice = saveChoices_.front();
    saveChoices_.pop_front();
    return choice;
}

Prompter::ProblemsChoice ScriptedPrompter::askSaveWithProblems(const QString &text)
{
    shown_.push_back({Kind::ProblemsQuestion, text, {}});
    if (problemsChoices_.empty()) {
        ++unexpected_;
        return ProblemsChoice::Cancel;
    }
    const ProblemsChoice choice = problemsChoices_.front();
    problemsChoices_.pop_front();
    return choice;
}

Prompter::RecoveryChoice ScriptedPrompter::askRestoreRecovery(const QString &text)
{
    shown_.push_back({Kind::RecoveryQuestion, text, {}});
    if (recoveryChoices_.empty()) {
        ++unexpected_;
        return RecoveryChoice::Later;
    }
    const RecoveryChoice choice = recoveryChoices_.front();
    recoveryChoices_.pop_front();
    return choice;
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
    if (files_.empty()) {
        ++unexpected_;
        return std::nullopt;
    }
    std::optional<QString> name = files_.front();
    files_.pop_front();
    if (!name)
        return std::nullopt;
    return withDefaultExtension(*name, request.defaultExtension);
}

std::optional<std::pair<QString, QString>> ScriptedPrompter::askTextPair(const TextPairRequest &request)
{
    shown_.push_back({Kind::TextPairQuestion, request.title, {}, request});
    if (textPairs_.empty()) {
        ++unexpected_;
        return std::nullopt;
    }
    const TextPair answer = textPairs_.front();
    textPairs_.pop_front();
    if (!answer.given)
        return std::nullopt;
    return std::pair{answer.first, answer.second};
}

} // namespace vandor
