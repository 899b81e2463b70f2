#include "mainwindow/main_window.h"

#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>

#include "common/campaign_maps.h"
#include "common/file_io.h"
#include "common/text.h"
#include "editor/map_load.h"
#include "editor/start_lists.h"
#include "editor/working_set_files.h"
#include "landmarks/landmark_file.h"
#include "landmarks/target_list.h"
#include "landmarks/template_folders.h"
#include "landmarks/text_report.h"
#include "loview/lo_view.h"
#include "mainwindow/file_menu.h"
#include "mainwindow/map_drawing.h"
#include "mainwindow/status_bar.h"
#include "mainwindow/validation_session.h"
#include "objects/lo_file_list.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/map_image_widget.h"
#include "platform/prompter.h"
#include "platform/typed_text.h"
#include "platform/updown.h"

namespace vandor {

namespace {

QStringList toQStrings(const std::vector<std::string> &items)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string &s : items)
        list << fromCp1252(s);
    return list;
}

// The working folder, where the list file and the template folders are looked for. When its name
// cannot be had (the folder was deleted while the editor runs) the user is told, and "." stands
// for it: relative names still reach whatever is left of the folder, which holds nothing.
std::filesystem::path workingFolder(Prompter &prompter)
{
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::current_path(ec);
    if (!ec)
        return folder;
    prompter.message(
        QStringLiteral("The working folder cannot be read: %1").arg(QString::fromStdString(ec.message())));
    return std::filesystem::path(".");
}

} // namespace

TForm1::TForm1(DocumentSignals &document, Prompter &prompter, QWidget *parent)
    : QMainWindow(parent), document_(document), programFolder_(document.document().programFolder()),
      prompter_(prompter), state_(document.state()), symbols_(makeLandmarkSymbols()), painter_(symbols_)
{
    validation_ = new ValidationSession(document, [this] { return validationChoice(); }, this);
    buildControls();
    formcreate();
    connectHandlers();
}

TForm1::~TForm1()
{
    // The boxes lose the focus while they are destroyed: nothing typed is taken then.
    for (TypedText *typed : typedTexts_)
        typed->stop();
}

void TForm1::connectHandlers()
{
    connect(loadpic, &QPushButton::clicked, this, &TForm1::getapic);
    connect(hilite, &QCheckBox::clicked, this, &TForm1::drawhilite);
    connect(savelms, &QPushButton::clicked, this, &TForm1::savelndmrks);
    connect(savetext, &QPushButton::clicked, this, &TForm1::savetextClick);
    connect(mktgtlist, &QPushButton::clicked, this, &TForm1::mktgtlistClick);
    connect(LMtemplate, &QComboBox::activated, this, &TForm1::chgLMtemplate);
    LMtemplate->installEventFilter(this); // entering the box runs the template scan
    // The kind has no effect of its own: the document's choice follows it (writeChoice) and it is
    // read where it is needed next (map load, details).
    connect(gs, &QComboBox::activated, this, &TForm1::gsChange);
    connect(gs->lineEdit(), &QLineEdit::textEdited, this, &TForm1::gsChange);
    // selLM always follows the chosen entry of the navigation list.
    connect(lmpicklist, &QListWidget::currentRowChanged, this,
            [this](int row) { document_.select(row + 1); });
    // The boxes' choice is document state: the other windows read it there. A change from code
    // under a signal blocker writes it explicitly (writeChoice).
    for (QComboBox *box : {mapchoice, mlfORmbf, LMtemplate, Lofile})
        connect(box, &QComboBox::currentTextChanged, this, &TForm1::writeChoice);
    connectSelectionHandlers();
    connectZoomHandlers();
    connectEditingHandlers();
}

bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LMtemplate && event->type() == QEvent::FocusIn)
        filltemplate();
    if (selectionEvent(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

int TForm1::mapIndex()
{
    return document_.document().mapIndex();
}

bool TForm1::isLandmarkKind() const
{
    return document_.document().choice().kind == LandmarkKind::Landmarks;
}

std::optional<std::string> TForm1::templateEntry() const
{
    return document_.document().choice().templateEntry;
}

void TForm1::writeChoice()
{
    MapChoice choice;
    choice.mapPosition = comboItemIndex(mapchoice);
    choice.kind = comboItemIndex(mlfORmbf) == 0 ? LandmarkKind::Landmarks : LandmarkKind::Brigades;
    if (const int index = comboItemIndex(LMtemplate); index >= 0)
        choice.templateEntry = fileNameFromText(LMtemplate->itemText(index));
    // A file name as shown: the LO view turns it into the code page's bytes when it opens it.
    if (const int index = comboItemIndex(Lofile); index >= 0)
        choice.loFileEntry = Lofile->itemText(index).toStdString();
    document_.document().setChoice(std::move(choice));
}

std::filesystem::path TForm1::templateFolderPath() const
{
    return vandor::templateFolderPath(programFolder_, templateEntry());
}

void TForm1::setViewSize(int width, int height)
{
    view().viewWidth = width;
    view().viewHeight = height;
    Image1->resize(width, height);
    // Below 1.00 the symbols shrink with the map: the view marks every landmark at a size of its
    // own. The zoom level is set before the size.
    Image1->setMarkers(state_.zoomLevel < 1024 ? &painter_.markers() : nullptr);
}

void TForm1::formcreate()
{
    // No gs item chosen yet: the factor becomes 1.
    document_.apply([this](EditorState &s) { s.calibration.calibrateMaps(comboItemIndex(gs)); });
    {
        const QSignalBlocker b1(mlfORmbf), b2(gs);
        mlfORmbf->setCurrentIndex(0);
        gs->setCurrentIndex(2);
    }
    const QStringList maps = toQStrings(mapListItems());
    filltemplate();
    {
        const QSignalBlocker block(LMtemplate);
        LMtemplate->setCurrentIndex(0);
    }
    {
        const QSignalBlocker block(mapchoice);
        mapchoice->addItems(maps);
        mapchoice->setCurrentIndex(0);
    }
    writeChoice();
    const int oldHeight = Image1->height();
    view().zoomLevel = 1024;
    setViewSize(static_cast<int>(std::lrint(512.0 / oldHeight * Image1->width())),
                static_cast<int>(std::lrint(512.0 / oldHeight * oldHeight)));
    addComboItems(side, {QStringLiteral("German"), QStringLiteral("Allied")});
    addComboItems(Lotype, toQStrings(lotypeItems(LandmarkKind::Landmarks)));
    fillLotypeList();
    const LoFileItems lofiles = startupLoFileItems(workingFolder(prompter_), templateFolderPath());
    if (lofiles.listError)
        prompter_.message(QString::fromStdString(lofiles.listError->message()));
    addComboItems(Lofile, toQStrings(lofiles.items));
    {
        const QSignalBlocker block(LMrotation);
        LMrotation->addItems(toQStrings(rotationItems()));
        LMrotation->setCurrentIndex(0);
    }
    addComboItems(objtype, toQStrings(lotypeItems(LandmarkKind::Landmarks)));
    writeChoice();
    recszupdn->setPosition(state_.recsz);
}

void TForm1::fillLotypeList()
{
    replaceComboItems(
        Lotype, toQStrings(lotypeItems(isLandmarkKind() ? LandmarkKind::Landmarks : LandmarkKind::Brigades)));
}

void TForm1::getapic()
{
    takeTypedText();
    const MapLoadPlan plan = planMapLoad(document_.document());
    if (!plan.refusal.empty()) {
        prompter_.message(QString::fromStdString(plan.refusal));
        return;
    }
    const std::optional<std::filesystem::path> picture = chooseMapPicture(plan);
    if (!picture)
        return;

    // The file read replaces the set: changes not saved yet are offered for saving first, and
    // Cancel leaves everything as it was.
    if (plan.landmarkFile) {
        if (!offerToSaveChanges())
            return;
        const Result<MapLandmarks> read =
            readMapLandmarks(document_.document(), *plan.landmarkFile, comboItemIndex(gs));
        if (!read) {
            prompter_.message(QString::fromStdString(read.error().message()));
            return;
        }
        document_.announce(read->report);
        showLoadedSet(read->elevationCaption, read->listLines);
        comment->setText(fromCp1252(read->comment));
        status_->reportFileAction(EditorStatusBar::FileAction::Loaded, state_.lmSet.count(), *plan.landmarkFile);
    }
    showMapPicture(plan, *picture);
}

std::optional<std::filesystem::path> TForm1::chooseMapPicture(const MapLoadPlan &plan)
{
    std::filesystem::path picture = plan.autoPicture;
    if (!autoload->isChecked()) {
        FileDialogRequest request;
        request.presetName = QString::fromLatin1(plan.pictureName);
        const std::optional<QString> chosenFile = prompter_.openFileName(request);
        if (!chosenFile)
            return std::nullopt;
        picture = pathFromQString(*chosenFile);
    }
    // Nothing is changed when the picture is missing; the message names it and where it was
    // looked for.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(picture, ec)) {
        prompter_.message(QString::fromStdString(missingPictureMessage(picture)));
        return std::nullopt;
    }
    return picture;
}

void TForm1::showMapPicture(const MapLoadPlan &plan, const std::filesystem::path &picture)
{
    Label5->setText(QStringLiteral("x: %1 y: %2").arg(state_.bitmapWidth).arg(state_.bitmapHeight));
    view().zoomLevel = 1024;
    setViewSize(4000, 3000); // the reference frame of the calibration, zoom 1.00
    if (Result<void> loaded = pictures_.load(picture); !loaded) {
        prompter_.message(QString::fromStdString(loaded.error().message()));
        return;
    }
    view().bitmapWidth = pictures_.clean().width();
    view().bitmapHeight = pictures_.clean().height();
    if (loview_)
        loview_->updateLoScale(plan.map);

    const LoFileItems lofiles = mapLoadLoFileItems(workingFolder(prompter_), templateFolderPath());
    if (lofiles.listError)
        prompter_.message(QString::fromStdString(lofiles.listError->message()));
    {
        const QSignalBlocker block(Lofile);
        Lofile->clear();
        Lofile->addItems(toQStrings(lofiles.items));
        Lofile->setCurrentIndex(-1);
        Lofile->setEditText(QString());
    }
    writeChoice();
    fillLotypeList();
    draw(-1);
    recheckProblems();
}

void TForm1::showLoadedSet(const std::string &elevationCaption, const std::vector<std::string> &listLines)
{
    Lkey->setText(QString::fromStdString(elevationCaption));
    // The selection is already dropped by the document.
    const QSignalBlocker block(lmpicklist);
    lmpicklist->clear();
    lmpicklist->addItems(toQStrings(listLines));
}

void TForm1::draw(int k)
{
    if (k == -1) {
        // The clean picture is copied back (every painted symbol disappears) and every symbol
        // painted again, in one pass over the bitmap.
        paint(&pictures_.clean(), -1);
        return;
    }
    paint(nullptr, k);
}

void TForm1::redrawChanged()
{
    paint(&pictures_.clean(), -1, true);
}

void TForm1::paint(const QImage *clean, int k, bool changedOnly)
{
    DrawSettings settings;
    settings.selLM = state_.selLM;
    settings.highlightAll = hilite->isChecked();
    settings.landmarkKind = isLandmarkKind();
    settings.map = &state_.calibration.map(mapIndex());
    settings.viewWidth = state_.viewWidth;
    settings.viewHeight = state_.viewHeight;
    const DrawnPosition drawn =
        changedOnly ? painter_.repaintChanged(pictures_.working(), *clean, state_.lmSet, settings)
                    : painter_.draw(pictures_.working(), clean, state_.lmSet, settings, k);
    if (drawn.drawn) {
        view().drawnSelectedX = drawn.x;
        view().drawnSelectedY = drawn.y;
    }
    Image1->bitmapChanged();
}

void TForm1::saveAsClick()
{
    // Asked first about a set with errors (the stated button goes straight to its own dialog);
    // the dialog proposes the open set's file, and Ctrl+S then saves to the file chosen.
    takeTypedText();
    if (!confirmSaveWithProblems())
        return;
    const std::optional<QString> file = prompter_.saveFileName(fileMenu_->saveAsRequest());
    if (!file)
        return;
    const std::optional<std::string> text = commentForSave();
    if (!text)
        return;
    const std::filesystem::path path = pathFromQString(*file);
    if (const Result<void> saved = document_.save(path, *text).result; !saved) {
        prompter_.message(QString::fromStdString(saved.error().message()));
    } else {
        document_.document().setSourceFile(path);
        status_->reportFileAction(EditorStatusBar::FileAction::Saved, state_.lmSet.count(), path);
    }
    recheckProblems();
}

void TForm1::savelndmrks()
{
    takeTypedText();
    FileDialogRequest request;
    request.title = QStringLiteral("Save to a Lndmrks#.dat / mlf file");
    request.filter = QStringLiteral(
        "Gravik brigade templates|*.mbf|Gravik lndmrks templates|*.mlf|Vandor Landmarks files|*.dat");
    request.defaultExtension = QStringLiteral("dat");
    request.presetName = QStringLiteral("lndmrksX");
    request.startFolder = QStringLiteral(".");
    const std::optional<QString> file = prompter_.saveFileName(request);
    if (!file) {
        prompter_.message(QStringLiteral(" Landmarks file not saved...."));
        return;
    }
    const std::optional<std::string> text = commentForSave();
    if (!text)
        return;
    if (const Result<void> saved = document_.save(pathFromQString(*file), *text).result; !saved)
        prompter_.message(QString::fromStdString(saved.error().message()));
    else
        status_->reportFileAction(EditorStatusBar::FileAction::Saved, state_.lmSet.count(), pathFromQString(*file));
    recheckProblems();
}

void TForm1::filltemplate()
{
    std::vector<std::string> list;
    for (int i = 0; i < LMtemplate->count(); ++i)
        list.push_back(fileNameFromText(LMtemplate->itemText(i)));
    const std::size_t before = list.size();
    scanTemplateFolders(workingFolder(prompter_), list);
    const QSignalBlocker block(LMtemplate);
    const QString text = LMtemplate->currentText();
    const int index = LMtemplate->currentIndex();
    for (std::size_t i = before; i < list.size(); ++i)
        LMtemplate->addItem(fileNameText(list[i]));
    LMtemplate->setCurrentIndex(index);
    LMtemplate->setEditText(text);
    writeChoice();
}

void TForm1::chgLMtemplate()
{
    filltemplate();
}

void TForm1::redomap()
{
    draw(-1);
}

void TForm1::focselected()
{
    // Scrolling to the selected landmark belongs to the details display.
    draw(-1);
}

void TForm1::drawhilite()
{
    draw(-1);
}

void TForm1::savetextClick()
{
    takeTypedText();
    const std::string point = toCp1252(QLocale().decimalPoint()).value_or(".");
    const std::vector<std::string> lines = textReport(state_.lmSet, all_data->isChecked(), point);
    FileDialogRequest request;
    request.defaultExtension = QStringLiteral("txt");
    const std::optional<QString> file = prompter_.saveFileName(request);
    if (!file)
        return;
    if (!writeTextReport(pathFromQString(*file), lines))
        prompter_.warning(QStringLiteral("Invalid filename or other error.. (diskspace?)"));
}

void TForm1::mktgtlistClick()
{
    takeTypedText();
    const std::filesystem::path file = targetListPath(programFolder_, templateEntry(), mapIndex());
    const QString name = nativePath(file);
    prompter_.message(QStringLiteral(" Target list for Kelmserver.ini : ") + QLatin1Char('\n') + name);
    if (Result<void> written = writeTargetList(file, targetList(state_.lmSet)); !written) {
        prompter_.message(QString::fromStdString(written.error().message()));
        return;
    }
    prompter_.message(name + QStringLiteral(" written..."));
}

void TForm1::gsChange()
{
    const int index = comboItemIndex(gs);
    const std::string text =
        document_.apply([index](EditorState &s) { return vandor::gsChange(s.calibration, index); }).result;
    gstxt->setText(QString::fromStdString(text));
}

void TForm1::showcright()
{
    if (about_ && !about_->isVisible())
        about_->show();
}

} // namespace vandor
