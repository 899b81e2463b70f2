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
        TextPairQuestion,
        ChoiceQuestion
    };
    struct Shown {
        Kind kind;
        QString text;               // message, warning or question text
        FileDialogRequest request;  // for the dialogs
        TextPairRequest textPair{}; // for the two-text question
        QStringList items{};        // for the choice from a list
    };

    // Answers, used in order.
    void queueYesNo(bool yes) { yesNo_.push_back(yes); }
    void queueSaveChoice(SaveChoice choice) { saveChoices_.push_back(choice); }
    void queueProblemsChoice(ProblemsChoice choice) { problemsChoices_.push_back(choice); }
    void queueRecoveryChoice(RecoveryChoice choice) { recoveryChoices_.push_back(choice); }
    // A file name as the user would type or pick it (the default extension is added as in the
    // real dialog); nothing for Cancel.
    void queueFile(std::optional<QString> name) { files_.push_back(FileAnswer{std::move(name), -1}); }
    // The user chooses filter pair `filterIndex` and takes the name the dialog then proposes (the
    // preset name, following the filter when the request says so).
    void queueProposedFile(int filterIndex) { files_.push_back(FileAnswer{QString(), filterIndex}); }
    // The position of the item the user chooses from a list; nothing for Cancel.
    void queueChoice(std::optional<int> choice) { choices_.push_back(choice); }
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
                                recoveryChoices_.size() + files_.size() + textPairs_.size() +
                                choices_.size());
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
    // With no answer queued: Cancel, counted in unexpected().
    std::optional<int> askChoice(const QString &text, const QStringList &items) override;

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
    struct FileAnswer {
        std::optional<QString> name; // nothing for Cancel
        int proposedFilter = -1;     // >= 0: the proposed name after choosing this filter
    };
    std::deque<FileAnswer> files_;
    std::deque<std::optional<int>> choices_;
    struct TextPair {
        bool given = false; // false: Cancel
        QString first;
        QString second;
    };
    std::deque<TextPair> textPairs_;
    int unexpected_ = 0;
};

} // namespace vandor
