#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <QObject>

#include "editor/landmark_document.h"

namespace vandor {

// The editing document as the windows share it: every step runs through apply(), and the
// change report of each comes out as signals. The main window, the LO view and the map detail
// viewer hold this object, never each other: the selection, the chosen map and the LO file
// under edit are read here.
class DocumentSignals : public QObject {
    Q_OBJECT
public:
    explicit DocumentSignals(std::filesystem::path programFolder, QObject *parent = nullptr);

    LandmarkDocument &document() { return document_; }
    const LandmarkDocument &document() const { return document_; }
    const EditorState &state() const { return document_.state(); }

    // Runs one step on the document (see LandmarkDocument::apply) and announces its report.
    template <class Operation> auto apply(Operation &&operation)
    {
        auto applied = document_.apply(std::forward<Operation>(operation));
        if constexpr (std::is_same_v<decltype(applied), ChangeReport>)
            announce(applied);
        else
            announce(applied.report);
        return applied;
    }
    // The same, recorded in the undo history under `name` (Windows-1252 bytes).
    template <class Operation> auto apply(std::string name, Operation &&operation)
    {
        auto applied = document_.apply(std::move(name), std::forward<Operation>(operation));
        if constexpr (std::is_same_v<decltype(applied), ChangeReport>)
            announce(applied);
        else
            announce(applied.report);
        return applied;
    }

    // The document's named steps, announced.
    ChangeReport select(int selLM) { return announced(document_.select(selLM)); }
    ChangeReport loadSet(lmT set, CountAsRead countAsRead, int gsIndex)
    {
        return announced(document_.loadSet(std::move(set), countAsRead, gsIndex));
    }
    ChangeReport importSet(lmT set, int gsIndex)
    {
        return announced(document_.importSet(std::move(set), gsIndex));
    }
    ChangeReport setComment(std::string comment, bool byUser)
    {
        return announced(document_.setComment(std::move(comment), byUser));
    }
    Applied<Result<void>> save(const std::filesystem::path &path, std::string_view cp1252Comment)
    {
        Applied<Result<void>> saved = document_.save(path, cp1252Comment);
        announce(saved.report);
        return saved;
    }

    // Undo, redo and a move to a position of the history (the "Undo history" window): announced
    // like any step, then historyMoved, on which the windows show the restored state.
    // Nothing is announced when there is nothing to undo or redo.
    ChangeReport undo() { return moveInHistory(history().index() - (history().canUndo() ? 1 : 0)); }
    ChangeReport redo() { return moveInHistory(history().index() + (history().canRedo() ? 1 : 0)); }
    ChangeReport moveInHistory(std::size_t index)
    {
        if (index == history().index() || index > history().size())
            return {};
        return moved(document_.moveInHistory(index));
    }
    const EditHistory &history() const { return document_.history(); }

    // Emits the signals of a report of a step run on document() directly.
    void announce(const ChangeReport &report);

signals:
    // After every step, whatever it changed.
    void changed(const vandor::ChangeReport &report);
    // After a step that changed what a save would write.
    void setChanged(const vandor::ChangeReport &report);
    void selectionChanged(int selLM);
    void modifiedChanged(bool modified);
    // After an undo, a redo or a move in the history that restored something.
    void historyMoved(const vandor::ChangeReport &report);

private:
    ChangeReport announced(ChangeReport report)
    {
        announce(report);
        return report;
    }

    ChangeReport moved(ChangeReport report)
    {
        announce(report);
        emit historyMoved(report);
        return report;
    }

    LandmarkDocument document_;
};

} // namespace vandor
