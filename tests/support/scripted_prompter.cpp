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
    const std::optional<QString> name = take(files_, std::optional<QString>());
    if (!name)
        return std::nullopt;
    return withDefaultExtension(*name, request.defaultExtension);
}

std::optional<std::pair<QString, QString>> ScriptedPrompter::askTextPair(const TextPairRequest &request)
{
    shown_.push_back({Kind::TextPairQuestion, request.title, {}, request});
    const TextPair answer = take(textPairs_, TextPair{});
    if (!answer.given)
        return std::nullopt;
    return std::pair{answer.first, answer.second};
}

} // namespace vandor
