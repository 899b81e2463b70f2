#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QMainWindow>

#include "checks/validation.h"
#include "editor/edit_outcome.h"
#include "editor/editor_state.h"
#include "editor/map_click.h"
#include "editor/map_load.h"
#include "editor/pointer_readout.h"
#include "landmarks/landmark_record.h"
#include "mainwindow/landmark_symbols.h"
#include "mainwindow/map_drawing.h"
#include "platform/document_signals.h"
#include "platform/label.h" // the read-outs write their captions through Label::setText
#include "platform/map_pictures.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;

namespace vandor {

struct LandmarkDetails;
struct RecoveryCopy;
struct Difference;
enum class DifferenceKind;
class CompareOverlay;
class DifferencesWindow;
class EditorStatusBar;
class FileMenu;
class MeasureTool;
class FinderWindow;
class HistoryWindow;
class MapImageWidget;
class ProblemsWindow;
class Prompter;
class Tloview;
class TypedText;
class ValidationSession;
class UpDown;

// The main window: the map view, the navigation list, the details and editing panel and the
// commands around them, over the editing document it shares with the other windows. Handlers read
// their controls, run one step of the document and write the results back; they hang on
// user-only signals, so setting a control from code never runs one. The map, kind, template
// folder and LO file chosen in its boxes are written into the document whenever they change.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // Creates every control and runs the start-up (formcreate). Map pictures and templates are
    // found below the document's program folder; the template scan and lofile-list.txt use the
    // working directory of the moment. Every message and dialog goes through `prompter`.
    TForm1(DocumentSignals &document, Prompter &prompter, QWidget *parent = nullptr);
    ~TForm1() override;

    // The windows created after this one; the map load keeps the LO view's scale up to date and
    // the "About" item shows the About window.
    void setLoView(Tloview *loview) { loview_ = loview; }
    void setAboutWindow(QWidget *about) { about_ = about; }

    DocumentSignals &document() { return document_; }
    const EditorState &state() const { return state_; }
    const MapPictures &pictures() const { return pictures_; }
    const LandmarkSymbols &symbols() const { return symbols_; }
    EditorStatusBar *editorStatusBar() const { return status_; }
    FileMenu *fileMenu() const { return fileMenu_; }
    MeasureTool *measureTool() const { return measure_; }
    // Reads `file` as the set of `map` and `kind` (main_window_open.cpp): the boxes show them, the
    // map's picture is loaded as "Load this map" loads it, and Ctrl+S saves back to `file`. Asks
    // first about unsaved changes; false when cancelled or the file could not be read.
    bool openLandmarkFile(const std::filesystem::path &file, int map, LandmarkKind kind);

    // The choice of the boxes as the document holds it.
    int mapIndex();              // mapchoice; the last valid one when typed text matches none
    bool isLandmarkKind() const; // mlfORmbf on ".mlf"
    // The chosen LMtemplate entry as the file system names the folder, none when typed into.
    std::optional<std::string> templateEntry() const;

    // Handlers and the shared refreshes, named as the window definition names them.
    void formcreate();
    void getapic();
    void fillLotypeList();
    void draw(int k);
    void savelndmrks();
    void saveAsClick();
    // "File" > "Save" (Ctrl+S, main_window_save.cpp): the set back to the file it was read from,
    // no dialog; before any load, the save button's dialog.
    void saveClick();
    // Puts a recovery copy in place as unsaved changes: the copy's map, kind and folder chosen in
    // the boxes, the map's picture loaded as "Load this map" loads it (the template is not read),
    // the set and comment as kept, a save back going to the copy's file. False when the user kept
    // unsaved changes of this run instead (Cancel).
    bool restoreRecoveredSet(const RecoveryCopy &copy);
    void filltemplate();
    void chgLMtemplate();
    void redomap();
    void focselected();
    void drawhilite();
    void savetextClick();
    void mktgtlistClick();
    void gsChange();
    void showcright();

    // Selection and details (main_window_selection.cpp).
    void mdown(int x, int y);
    void relocateLM(int n, int x, int y); // to view pixel (x, y) of the current map and view
    void SelectlastSearch1Click();
    void dispLM();
    // Pointer read-outs and zoom (main_window_zoom.cpp).
    void dispxy(int x, int y);
    void showViewSize();
    void showScrollState();
    void do2x();
    void doHalfX();
    // A zoom step: refused with its message, or the new zoom level and view size taken.
    bool takeZoomStep(const ZoomStep &step);
    void doxy();
    // Ctrl + wheel (main_window_wheel_zoom.cpp): a zoom step as do2x / doHalfX take it, then the
    // map point that was at `viewportPos` in the scroll box's viewport is put back there.
    void zoomKeepingPoint(bool in, QPoint viewportPos);
    // Editing (main_window_editing.cpp): each runs the plain operation and carries out its outcome.
    void editLM();
    void revertLM();
    void chgSide();
    void chgLotype();
    void chgLofile();
    void chgrota();
    void chgLMelev();
    void chgLndmrkName();
    void addLndMark();
    void delLM();
    void LkeyClick();
    void updownClick();
    void tweakClick();
    void cpObj();
    void pstObj();
    // Validation (main_window_validation.cpp): "Validate" runs the checks and shows the Problems
    // window; a double-click there selects the record as a click on its list line does.
    void validateClick();
    void selectProblemRecord(int n);
    // The finder (main_window_finder.cpp): "Find..." shows it; its chosen record is selected by
    // selectProblemRecord, the path of a click on the record's list line.
    void findClick();
    // "Set position..." (main_window_set_position.cpp), in the "Edit" menu and the map's pop-up:
    // asks for the latitude and longitude of the record under edit and stores them as a click on
    // the map moves it. Enabled only in edit mode.
    void setPositionClick();
    // Undo and redo (main_window_history.cpp): the "Edit" menu's Undo / Redo and the "Undo
    // history" window; the panel, the list and the map show the restored state.
    void undoClick();
    void redoClick();
    void historyClick();
    // Comparison with another file (main_window_compare.cpp): "Compare with..." draws it over the
    // map and lists the differences; "End comparison" (or a load) ends it.
    void compareWithClick();
    void endComparisonClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Unsaved changes are offered for saving before the window closes.
    void closeEvent(QCloseEvent *event) override;

private:
    // Unsaved changes are offered for saving (Save / Discard / Cancel) before something replaces
    // or drops them. True when the caller may go on: nothing was unsaved, the changes were saved,
    // or the user gave them up; false after Cancel or a save that was cancelled or failed.
    bool offerToSaveChanges();
    // The steps of "Load this map" around the template read: the map picture (the chosen map's
    // own, or one asked for when the automatic load is off), none when cancelled or not a file;
    // then the picture loaded and everything that follows it shown.
    std::optional<std::filesystem::path> chooseMapPicture(const MapLoadPlan &plan);
    void showMapPicture(const MapLoadPlan &plan, const std::filesystem::path &picture);
    // The comment box's text as the code page's bytes; nothing, after telling the user, when it
    // holds a character a landmark file cannot store.
    std::optional<std::string> commentForSave();
    // After a set was read or imported: the elevation caption and the navigation list follow it.
    void showLoadedSet(const std::string &elevationCaption, const std::vector<std::string> &listLines);
    // Writes the map, kind, template folder and LO file chosen in the boxes into the document.
    void writeChoice();
    // Runs an editing operation of src/editor as one step of the document and carries out its
    // outcome.
    // `name` is the step's name in the undo history (Windows-1252 bytes).
    template <class Operation> void runStep(std::string name, Operation &&operation)
    {
        apply(document_.apply(std::move(name), std::forward<Operation>(operation)).result);
    }
    // "<n> <name>" of record n for the name of a step, "Landmark" when the set has no record n.
    std::string recordLabel(int n) const;
    // The map view's fields of the working state.
    EditorState &view() { return document_.document().workingState(); }
    // The "File" menu's export and import of GeoJSON and CSV (main_window_exchange.cpp).
    void buildExchangeMenu(QMenuBar *bar);
    void buildSaveMenu(QMenuBar *bar);
    void exportLandmarks();
    void importLandmarks();
    void buildControls();
    void buildValidationMenu(QMenuBar *menu);
    void buildFinderMenu(QMenuBar *menu);
    void buildSetPositionItems(QMenuBar *menu);
    void enableSetPositionItems();
    void buildHistoryMenu(QMenuBar *menu);
    void buildCompareMenu(QMenuBar *bar);
    // The Differences window's "Take other" / "Take all": one step each.
    void takeOtherClick(const Difference &difference, bool wholeRecord);
    void takeAllClick(DifferenceKind kind);
    // After every step: the Undo / Redo items name the steps, the caption shows unsaved changes.
    void showHistoryState();
    // After an undo or a redo: the panel, the captions, the list and the map follow the document.
    void showRestored(const ChangeReport &report);
    // The checks' settings for the chosen map, kind and template folder (the session lists the
    // folder's LO files).
    ValidationSettings validationChoice();
    // After every change while the Problems window is open: the validation session re-checks
    // what changed since the last check, and the window shows the findings when any did.
    void recheckProblems();
    void showProblems();
    // Before a save of a set with errors: Save / Show problems / Cancel. True to go on saving.
    bool confirmSaveWithProblems();
    void connectHandlers();
    void connectSelectionHandlers();
    void connectZoomHandlers();
    void connectZoomInput();
    bool selectionEvent(QObject *watched, QEvent *event);
    void connectEditingHandlers();
    // What the user typed into a field of the editing panel and has not left yet is taken as
    // leaving the box would take it; a save, a load and a close run this first.
    void takeTypedText();
    void apply(const EditOutcome &outcome);
    // The caption of remLM for a record that is active or de-activated.
    void showRecordActive(bool active);
    // The details display of dispLM, ending with the map drawn as `redraw` says (Whole, or
    // Changed after an undo or a redo).
    void showDetails(Redraw redraw);
    // The six fields of the editing panel from the selected record's details, none of their
    // handlers run; after a refused entry they show the stored values again.
    void showFields(const LandmarkDetails &details);
    void showStoredFields();
    // The map as draw(-1) leaves it, painting again only the rows where a symbol changed since
    // the last painting.
    void redrawChanged();
    void setViewSize(int width, int height);
    // `changedOnly`: the repaint of the changed rows (k is -1 and `clean` the clean picture).
    void paint(const QImage *clean, int k, bool changedOnly = false);
    std::filesystem::path templateFolderPath() const;
    EditorStatusBar *status_ = nullptr; // under the stated client area
    FileMenu *fileMenu_ = nullptr;
    MeasureTool *measure_ = nullptr;
    int statusHeight_ = 0;              // what the window grows by for it
    static constexpr int kStatedWidth = 956, kStatedHeight = 760; // without the status bar

    DocumentSignals &document_;
    const std::filesystem::path &programFolder_;
    Prompter &prompter_;
    const EditorState &state_; // the document's working state, read only: changes are steps
    MapPictures pictures_;
    LandmarkSymbols symbols_;
    LandmarkPainter painter_;
    Tloview *loview_ = nullptr;
    QWidget *about_ = nullptr;
    ProblemsWindow *problems_ = nullptr;
    FinderWindow *finder_ = nullptr;
    HistoryWindow *history_ = nullptr;
    CompareOverlay *compare_ = nullptr;
    DifferencesWindow *differences_ = nullptr;
    QAction *endComparison_ = nullptr;
    QAction *undoAction_ = nullptr;
    QAction *redoAction_ = nullptr;
    ValidationSession *validation_ = nullptr;

    // Controls, by their names in the window definition.
    Label *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8, *Label9, *Label10, *Label11,
        *Label12, *lolat;
    QScrollArea *ScrollBox1;
    MapImageWidget *Image1;
    QPushButton *loadpic, *edLM, *remLM, *addLM, *undoLM, *savelms, *showloview, *Lkey, *tweak, *mktgtlist,
        *savetext;
    QComboBox *mapchoice, *Lotype, *Lofile, *side, *LMrotation, *LMtemplate, *mlfORmbf, *objtype, *gs;
    QListWidget *lmpicklist;
    QPlainTextEdit *LMdata, *debugd;
    QLineEdit *lndmrkname, *LMElev, *recszdisp, *Edit2, *upordown, *randangle, *comment, *gstxt;
    UpDown *recszupdn;
    QCheckBox *hilite, *autoload, *updown, *all_data;
    QMenu *zinzout;

    static constexpr int kTypedNameLength = 39; // what lndmrkname takes from the keyboard
    ClickPosition lastClick_;                   // the previous map click, 0 / 0 at start
    std::vector<TypedText *> typedTexts_;       // the editing panel's boxes, owned by them
    bool forwardingListKey_ = false;
};

} // namespace vandor
