#pragma once

#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "platform/prompter.h"

namespace vandor {

// The prompter of the window tests: records everything shown, in order, and answers questions and
// file dialogs from queues the test fills beforehand. A question or dialog with no answer queued
// is answered No / Cancel and counted in unexpected(), so a test can tell it from a planned one.
class ScriptedPrompter : public Prompter {
public:
    enum class Kind {
        Message,
        Warning,
        Question,
        SaveQuestion,
        ProblemsQuestion,
        RecoveryQuestion,
        OpenDialog,
        SaveDialog,
        TextPairQuestion
    };
    struct Shown {
        Kind kind;
        QString text;               // message, warning or question text
        FileDialogRequest request;  // for the dialogs
        TextPairRequest textPair{}; // for the two-text question
    };

    // Answers, used in order.
    void queueYesNo(bool yes) { yesNo_.push_back(yes); }
    void queueSaveChoice(SaveChoice choice) { saveChoices_.push_back(choice); }
    void queueProblemsChoice(ProblemsChoice choice) { problemsChoices_.push_back(choice); }
    void queueRecoveryChoice(RecoveryChoice choice) { recoveryChoices_.push_back(choice); }
    // A file name as the user would type or pick it (the default extension is added as in the
    // real dialog); nothing for Cancel.
    void queueFile(std::optional<QString> name) { files_.push_back(std::move(name)); }
    // The two texts as the user leaves them before OK; nothing for Cancel.
    void queueTextPair(const std::optional<std::pair<QString, QString>> &texts)
    {
        textPairs_.push_back(texts ? TextPair{true, texts->first, texts->second} : TextPair{});
    }

    const std::vector<Shown> &shown() const { return shown_; }
    // The texts of the message and warning boxes, in order.
    QStringList messages() const;
    void clear() { shown_.clear(); }
    int unexpected() const { return unexpected_; }
    int pendingAnswers() const
    {
        return static_cast<int>(yesNo_.size() + saveChoices_.size() + problemsChoices_.size() +
                                recoveryChoices_.size() + files_.size() + textPairs_.size());
    }

    void message(const QString &text) override;
    void warning(const QString &text) override;
    bool askYesNo(const QString &text) override;
    // With no choice queued: Cancel, counted in unexpected().
    SaveChoice askSaveChanges(const QString &text) override;
    // With no choice queued: Cancel, counted in unexpected().
    ProblemsChoice askSaveWithProblems(const QString &text) override;
    // With no choice queued: Later, counted in unexpected().
    RecoveryChoice askRestoreRecovery(const QString &text) override;
    std::optional<QString> openFileName(const FileDialogRequest &request) override;
    std::optional<QString> saveFileName(const FileDialogRequest &request) override;
    // With no answer queued: Cancel, counted in unexpected().
    std::optional<std::pair<QString, QString>> askTextPair(const TextPairRequest &request) override;

private:
    std::optional<QString> nextFile(const FileDialogRequest &request);
    // The first answer of `queue`, or `none` (counted in unexpected()) when it is empty.
    template <class T> T take(std::deque<T> &queue, T none)
    {
        if (queue.empty()) {
            ++unexpected_;
            return none;
        }
        const T answer = queue.front();
        queue.pop_front();
        return answer;
    }

    std::vector<Shown> shown_;
    std::deque<bool> yesNo_;
    std::deque<SaveChoice> saveChoices_;
    std::deque<ProblemsChoice> problemsChoices_;
    std::deque<RecoveryChoice> recoveryChoices_;
    std::deque<std::optional<QString>> files_;
    struct TextPair {
        bool given = false; // false: Cancel
        QString first;
        QString second;
    };
    std::deque<TextPair> textPairs_;
    int unexpected_ = 0;
};

} // namespace vandor
