#pragma once

#include <optional>
#include <utility>

#include <QString>
#include <QStringList>

class QWidget;

namespace vandor {

// What a file dialog is opened with. The filter keeps the window definitions' own form,
// "Description|*.ext|Description|*.ext"; the first pair is the one selected when the dialog opens.
struct FileDialogRequest {
    QString title;            // empty: the toolkit's own title
    QString filter;           // empty: every file
    QString defaultExtension; // without the dot; empty: none
    QString presetName;       // the file name shown when the dialog opens
    QString startFolder;      // empty: the toolkit's choice
    int selectedFilter = 0;   // the filter pair selected when the dialog opens
    // Choosing a filter gives the file name that filter's extension (and makes it the default
    // extension): choosing "CSV|*.csv" turns "marne.geojson" into "marne.csv".
    bool nameFollowsFilter = false;
};

// Two texts asked for at once: a small form with a labelled box for each, filled with a starting
// text.
struct TextPairRequest {
    QString title;
    QString firstLabel;
    QString first;
    QString secondLabel;
    QString second;
};

// Every message box, question and file dialog of the windows goes through this interface, so that
// tests can answer them with a scripted double and no test ever blocks on a modal dialog.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A plain message box with an OK button.
    virtual void message(const QString &text) = 0;
    // A warning box with a single OK button.
    virtual void warning(const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const QString &text) = 0;
    // Save / Discard / Cancel, asked before unsaved work would be lost. Closing the box cancels.
    enum class SaveChoice { Save, Discard, Cancel };
    virtual SaveChoice askSaveChanges(const QString &text) = 0;
    // Save / Show problems / Cancel, asked before a set with errors is saved. Closing the box
    // cancels.
    enum class ProblemsChoice { Save, ShowProblems, Cancel };
    virtual ProblemsChoice askSaveWithProblems(const QString &text) = 0;
    // Restore / Discard, asked at start-up about unsaved changes an earlier run left behind.
    // Closing the box decides nothing: the changes are kept for the next start.
    enum class RecoveryChoice { Restore, Discard, Later };
    virtual RecoveryChoice askRestoreRecovery(const QString &text) = 0;
    // The chosen file, or nothing when the user cancels. A name typed without an extension has
    // the request's default extension added (see withDefaultExtension).
    virtual std::optional<QString> openFileName(const FileDialogRequest &request) = 0;
    virtual std::optional<QString> saveFileName(const FileDialogRequest &request) = 0;
    // The two texts as the user left them after OK, or nothing when the user cancels.
    virtual std::optional<std::pair<QString, QString>> askTextPair(const TextPairRequest &request) = 0;
    // One of `items` chosen from a list under `text`: its position, or nothing when the user
    // cancels.
    virtual std::optional<int> askChoice(const QString &text, const QStringList &items) = 0;
};

// `name` with "." + `extension` added when its last part has no extension of its own and an
// extension is given ("report" -> "report.txt", "report.log" stays).
QString withDefaultExtension(const QString &name, const QString &extension);

// The first extension of filter pair `index` of a filter ("CSV|*.csv" gives "csv"); empty when
// the pair has none (or "*.*").
QString filterExtension(const QString &filter, int index);

// The file name a dialog shows once filter pair `index` is chosen, for a request whose name
// follows its filter: `name` with its extension replaced by the pair's (added when it has none).
QString nameForFilter(const QString &name, const QString &filter, int index);

// "Text|*.txt|Any|*.*" in the toolkit's form: "Text (*.txt)", "Any (*.*)".
QStringList nameFiltersFromPairs(const QString &filter);

// The prompter of the running program: Qt's message boxes and file dialogs, modal over `parent`.
class QtPrompter : public Prompter {
public:
    explicit QtPrompter(QWidget *parent = nullptr) : parent_(parent) {}
    void setParent(QWidget *parent) { parent_ = parent; }

    void message(const QString &text) override;
    void warning(const QString &text) override;
    bool askYesNo(const QString &text) override;
    SaveChoice askSaveChanges(const QString &text) override;
    ProblemsChoice askSaveWithProblems(const QString &text) override;
    RecoveryChoice askRestoreRecovery(const QString &text) override;
    std::optional<QString> openFileName(const FileDialogRequest &request) override;
    std::optional<QString> saveFileName(const FileDialogRequest &request) override;
    std::optional<std::pair<QString, QString>> askTextPair(const TextPairRequest &request) override;
    std::optional<int> askChoice(const QString &text, const QStringList &items) override;

private:
    std::optional<QString> runFileDialog(const FileDialogRequest &request, bool save);
    QWidget *parent_;
};

} // namespace vandor
