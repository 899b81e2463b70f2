// The controls of the main window as the window definition places them.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "landmarks/template_folders.h"
#include "mainwindow/main_window.h"
#include "mainwindow/file_menu.h"
#include "mainwindow/measure_tool.h"
#include "mainwindow/navigation_lines.h"
#include "mainwindow/status_bar.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/label.h"
#include "platform/map_image_widget.h"
#include "platform/updown.h"

namespace vandor {

namespace {

// Names a control, gives it its designed rectangle and keeps that rectangle in the
// "designGeometry" property, from which resizeEvent works out later positions. A control placed
// without it stays where it is when the window grows. The widget comes back with its own type, so
// a call can create, place and store it in one expression.
template <class W> W *place(W *widget, const char *name, int x, int y, int w, int h)
{
    widget->setObjectName(QString::fromLatin1(name));
    const QRect rect(x, y, w, h);
    widget->setGeometry(rect);
    widget->setProperty("designGeometry", rect);
    return widget;
}

// The window definition gives every label a size, but its labels size themselves to their
// caption from the stated top-left corner: a read-out longer than the stated size shows whole.
Label *label(QWidget *parent, const char *name, int x, int y, int w, int h, const char *caption,
             bool visible = true)
{
    auto *l = new Label(QString::fromLatin1(caption), parent);
    place(l, name, x, y, w, h);
    // Runs after place(), which has just set the stated size. The property still holds that stated
    // size, which is why resizeEvent takes a label's present size instead of the recorded one.
    l->resize(l->sizeHint());
    // A child hidden explicitly stays hidden when its window is shown; one left visible appears
    // together with the window.
    l->setVisible(visible);
    return l;
}

QPushButton *button(QWidget *parent, const char *name, int x, int y, int w, int h, const char *caption)
{
    return place(new QPushButton(QString::fromLatin1(caption), parent), name, x, y, w, h);
}

// Editable drop-down boxes: the user can type into them, which leaves no item chosen.
QComboBox *combo(QWidget *parent, const char *name, int x, int y, int w, int h, const QString &text,
                 const QStringList &items = {})
{
    auto *c = place(new QComboBox(parent), name, x, y, w, h);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // Filling an empty box makes Qt choose item 0, so the choice is cleared afterwards. Clearing
    // it also empties the text, so the text must come last. The box gs thus starts out showing
    // "11" with current index -1, although "11" is also its third item.
    c->addItems(items);
    c->setCurrentIndex(-1);
    c->setEditText(text);
    return c;
}

QLineEdit *edit(QWidget *parent, const char *name, int x, int y, int w, int h, const char *text,
                bool visible = true)
{
    auto *e = place(new QLineEdit(QString::fromLatin1(text), parent), name, x, y, w, h);
    e->setVisible(visible);
    return e;
}

QCheckBox *check(QWidget *parent, const char *name, int x, int y, int w, int h, const char *caption,
                 bool checked = false)
{
    auto *c = place(new QCheckBox(QString::fromLatin1(caption), parent), name, x, y, w, h);
    c->setChecked(checked);
    return c;
}

// The object name is how other code reaches an item after this: connectSelectionHandlers looks up
// "SelectlastSearch1" by name and silently connects nothing if the name differs.
QAction *menuItem(QMenu *menu, const char *name, const char *caption)
{
    QAction *a = menu->addAction(QString::fromLatin1(caption));
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

} // namespace

// Builds the status bar first, then the menus, the controls and the pop-up, because later steps
// use pointers set by earlier ones. connectSelectionHandlers needs Image1, lmpicklist, lndmrkname
// and zinzout, so it can only run after this.
void TForm1::buildControls()
{
    setObjectName(QStringLiteral("Form1"));
    // Must stay equal to kCaption in the history code: showHistoryState, which buildHistoryMenu
    // runs below, replaces a title that differs from it.
    setWindowTitle(QStringLiteral("Vandor Land Mark Editor"));
    setFont(sansFont(11));
    move(156, 41);
    // The status bar sits under the stated client area: the window grows by its height.
    status_ = new EditorStatusBar(document_, this);
    setStatusBar(status_);
    // Read once and kept: resizeEvent subtracts the same height again to find how much room the
    // window has gained.
    statusHeight_ = status_->height();
    resize(kStatedWidth, kStatedHeight + statusHeight_);

    QMenuBar *menu = menuBar();
    menu->setObjectName(QStringLiteral("MainMenu1"));
    QAction *about = menu->addAction(QStringLiteral("About"));
    about->setObjectName(QStringLiteral("About1"));
    connect(about, &QAction::triggered, this, &TForm1::showcright);
    // The order of these calls is the order of the entries. buildHistoryMenu comes before
    // buildFinderMenu, so Undo and Redo stand above "Find..." in the "Edit" menu, which whichever
    // call comes first creates and the later ones find by name.
    buildSaveMenu(menu);
    buildExchangeMenu(menu);
    buildCompareMenu(menu);
    buildHistoryMenu(menu);
    buildValidationMenu(menu);
    buildFinderMenu(menu);
    // Needs the "FileMenu" that buildSaveMenu has made sure exists, and the status bar, which is
    // dereferenced here.
    fileMenu_ = new FileMenu(*this, document_, prompter_, *status_, menu->findChild<QMenu *>(QStringLiteral("FileMenu")));

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    // The window now owns this widget. The placed controls must be its direct children, as
    // resizeEvent looks no deeper.
    setCentralWidget(client);
    QWidget *p = client;

    Label1 = label(p, "Label1", 32, 632, 33, 13, "XY(x,y)", false);
    Label2 = label(p, "Label2", 168, 672, 27, 13, "WxH:", false);
    Label3 = label(p, "Label3", 144, 568, 30, 13, "Zoom:");
    Label4 = label(p, "Label4", 32, 616, 90, 16, "Ted  XY (LvL3):", false);
    Label4->setFont(sansFont(13));
    Label5 = label(p, "Label5", 72, 648, 23, 13, "Rx Y", false);
    Label6 = label(p, "Label6", 104, 656, 48, 13, "range hor:", false);
    Label7 = label(p, "Label7", 104, 672, 46, 13, "range Ver", false);
    lolat = label(p, "lolat", 32, 592, 55, 16, "Latt/Long");
    lolat->setFont(sansFont(13));
    Label8 = label(p, "Label8", 712, 320, 78, 13, "Rotation (in deg)");
    Label9 = label(p, "Label9", 712, 296, 62, 13, "Lo02xxxx.dat");
    Label10 = label(p, "Label10", 712, 344, 70, 13, "Elevation (in ft)");
    Label11 = label(p, "Label11", 704, 240, 38, 13, "Label11");
    // Hidden at the start, yet mdown writes the distance text and the map view's screen origin
    // into it at each click.
    Label12 = label(p, "Label12", 64, 672, 38, 13, "Label12", false);

    // Its right edge is 16 + 529 = 545 and its bottom edge 553. resizeEvent uses these two numbers
    // to tell what lies right of the map and what lies below it, so they have to change together.
    ScrollBox1 = place(new QScrollArea(p), "ScrollBox1", 16, 0, 529, 553);
    // The map keeps its own size and is scrolled, rather than being stretched to the view.
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->horizontalScrollBar()->setSingleStep(20);
    ScrollBox1->verticalScrollBar()->setSingleStep(37);
    ScrollBox1->horizontalScrollBar()->setTracking(true);
    ScrollBox1->verticalScrollBar()->setTracking(true);
    // Makes a right click emit customContextMenuRequested, which opens the zinzout pop-up further
    // down.
    ScrollBox1->setContextMenuPolicy(Qt::CustomContextMenu);
    Image1 = new MapImageWidget;
    Image1->setObjectName(QStringLiteral("Image1"));
    // Only the address is passed, so pictures_ has to keep this bitmap in place for as long as the
    // widget draws from it.
    Image1->setBitmap(&pictures_.working());
    Image1->resize(545, 545);
    // Created without a parent above; the scroll area takes ownership here.
    ScrollBox1->setWidget(Image1);
    status_->watchMap(Image1);

    loadpic = button(p, "loadpic", 816, 8, 129, 17, "Load this map");
    setHint(loadpic, QStringLiteral("Must be 640x480 or a multiple!!"), false);
    // Opening a file or restoring a recovery copy chooses the entry by map number, so the entries
    // must stand in map order once the list is filled.
    mapchoice = combo(p, "mapchoice", 712, 8, 89, 21, QStringLiteral("Marne.bmp"));

    // Row and record number differ by one, since records count from 1: a click on the map that
    // hits record 5 chooses row 4.
    lmpicklist = place(new QListWidget(p), "lmpicklist", 560, 40, 129, 393);
    lmpicklist->setFont(sansFont(11));
    lmpicklist->setUniformItemSizes(true);
    // A view does not own its delegate; the list is passed as the parent so that the delegate is
    // deleted with it.
    lmpicklist->setItemDelegate(new NavigationLineDelegate(13, state_.lmSet, lmpicklist));
    // A de-activation, its undo or a load greys or brightens lines whose text stays the same.
    connect(&document_, &DocumentSignals::changed, lmpicklist->viewport(),
            [view = lmpicklist->viewport()] { view->update(); });
    lmpicklist->setSelectionMode(QAbstractItemView::SingleSelection);

    LMdata = place(new QPlainTextEdit(QStringLiteral("LMdata"), p), "LMdata", 712, 88, 217, 145);
    LMdata->setFont(fixedFont(11));

    edLM = button(p, "edLM", 568, 448, 89, 33, "Edit Landmark");
    remLM = button(p, "remLM", 568, 592, 185, 33, "De-activate Landmark");
    Lotype = combo(p, "Lotype", 792, 264, 121, 21, QStringLiteral("Lotype"));
    // Disabling keeps only the user out: showFields still fills this and the other disabled fields
    // with the record's values.
    Lotype->setEnabled(false);
    Lofile = combo(p, "Lofile", 792, 288, 121, 21, QStringLiteral("Lofile"));
    Lofile->setEnabled(false);
    lndmrkname = edit(p, "lndmrkname", 712, 368, 201, 21, "");
    // showFields raises this limit before it sets a longer stored name, because QLineEdit cuts
    // text down to the limit in force.
    lndmrkname->setMaxLength(39);
    lndmrkname->setEnabled(false);
    // mdown reads the caption with itemText(r.side), so an entry's position must equal the stored
    // side value. The same holds for Lotype.
    side = combo(p, "side", 792, 240, 121, 21, QStringLiteral("side"));
    side->setEnabled(false);
    addLM = button(p, "addLM", 760, 448, 137, 33, "Add Landmark");
    undoLM = button(p, "undoLM", 664, 448, 89, 33, "Undo Changes");
    undoLM->setEnabled(false);
    savelms = button(p, "savelms", 568, 632, 137, 33, "Save to lndmrksX.dat / .mlf");
    LMrotation = combo(p, "LMrotation", 792, 312, 121, 21, QStringLiteral("LMrotation"));
    LMrotation->setEnabled(false);
    LMElev = edit(p, "LMElev", 792, 336, 121, 21, "");
    LMElev->setEnabled(false);

    // mdown and relocateLM append their move texts here, while showing a record's details replaces
    // the whole text.
    debugd = place(new QPlainTextEdit(QStringLiteral("debugd"), p), "debugd", 280, 560, 257, 113);
    debugd->setLineWrapMode(QPlainTextEdit::NoWrap);
    debugd->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    debugd->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    showloview = button(p, "showloview", 712, 264, 65, 25, "View Lo file");
    recszdisp = edit(p, "recszdisp", 712, 400, 57, 21, "128");
    recszupdn = place(new UpDown(Qt::Horizontal, p), "recszupdn", 769, 400, 40, 21);
    // Steps of 32 from 32 to 1024 include the starting 128, the fourth value, which is also the
    // text recszdisp starts with.
    recszupdn->setRange(32, 1024);
    recszupdn->setIncrement(32);
    recszupdn->setWrap(false);
    recszupdn->setPosition(128);
    recszupdn->setAssociate(recszdisp);

    hilite = check(p, "hilite", 32, 568, 97, 17, "Highlight all");
    setHint(hilite, QStringLiteral("Display all landmarks highlighted"), false);
    Edit2 = edit(p, "Edit2", 24, 672, 49, 21, "Edit2", false);

    LMtemplate = combo(p, "LMtemplate", 576, 8, 113, 21, QStringLiteral("LMdefault"),
                       {QString::fromLatin1(kDefaultTemplateFolder)});
    setHint(LMtemplate,
            QStringLiteral(
                "change folder where lndmrks?.MLF is loaded from (must be subfolder of Gravik's folder)"),
            false);
    // The order counts: opening and restoring choose entry 0 for landmarks and entry 1 for
    // brigades.
    mlfORmbf = combo(p, "mlfORmbf", 712, 32, 89, 21, QStringLiteral(".mlf"),
                     {QStringLiteral(".mlf"), QStringLiteral(".mbf")});
    setHint(mlfORmbf, QStringLiteral("choose mLf (landmarks) or mBf ( brigades)"), true);
    autoload = check(p, "autoload", 816, 32, 129, 17, "autoload map bmp", true);
    Lkey = button(p, "Lkey", 568, 496, 185, 25, "Elevation down");
    setHint(Lkey, QStringLiteral("Lowering Elevation makes landmarks invisible for the L key in Tarvo"),
            true);
    upordown = edit(p, "upordown", 768, 496, 97, 21, "5000");
    updown = check(p, "updown", 568, 528, 97, 17, "Raise elevation");
    objtype = combo(p, "objtype", 720, 560, 97, 21, QStringLiteral("objtype"));
    tweak = button(p, "tweak", 568, 560, 129, 25, "Random angle");
    setHint(tweak, QStringLiteral("Randomize angle of objects"), true);
    randangle = edit(p, "randangle", 824, 560, 33, 21, "5");
    setHint(randangle, QStringLiteral("max angle for randomization"), true);
    mktgtlist = button(p, "mktgtlist", 760, 592, 185, 33, "Make Kelmserver.ini targetlist");
    // commentForSave takes the text to store from this box and refuses characters outside code
    // page 1252.
    comment = edit(p, "comment", 720, 640, 225, 21, "comment :");
    savetext = button(p, "savetext", 568, 680, 137, 25, "Save to txt file");
    setHint(savetext, QStringLiteral("Saves all data to text file for inspection..."), true);
    all_data = check(p, "all_data", 736, 680, 145, 17, "all data");
    gs = combo(p, "gs", 712, 56, 89, 21, QStringLiteral("11"),
               {QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"),
                QStringLiteral("13 ")});
    gstxt = edit(p, "gstxt", 816, 56, 89, 21, "gstxt");

    zinzout = new QMenu(this);
    zinzout->setObjectName(QStringLiteral("zinzout"));
    menuItem(zinzout, "ZoomIn1", "Zoom In");
    menuItem(zinzout, "ZoomOut1", "Zoom Out");
    menuItem(zinzout, "SelectlastSearch1", "Select last Search");
    // "Focus selected" redraws the map; scrolling to the selected landmark belongs to the details
    // display.
    connect(menuItem(zinzout, "Showselected1", "Focus selected"), &QAction::triggered, this,
            &TForm1::focselected);
    connect(menuItem(zinzout, "RedrawMap1", "Redraw Map"), &QAction::triggered, this, &TForm1::redomap);
    menuItem(zinzout, "CopyObject1", "Copy Object");
    menuItem(zinzout, "PasteObject1", "Paste Object");
    menuItem(zinzout, "PasteObjectasNew1", "Paste Object as New"); // has no action
    // popup() returns at once; the work is done by the triggered signal of the item chosen.
    connect(ScrollBox1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { zinzout->popup(ScrollBox1->mapToGlobal(at)); });
    buildSetPositionItems(menu); // after the pop-up: it has an item there too
    // Comes last because it needs the map widget, the scroll area, the status bar and the "Edit"
    // menu.
    measure_ = new MeasureTool(document_, *Image1, *status_, menu->findChild<QMenu *>(QStringLiteral("EditMenu")),
                               ScrollBox1);
}

// Works out each position from the designed rectangle and the total gain, not from the current
// position, so repeated resizing adds up no drift and shrinking back restores the layout.
void TForm1::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The map takes the room the window gains; the controls right of it and below it move along.
    const int dw = std::max(0, width() - kStatedWidth);
    // Clamped at zero: a window smaller than designed keeps the designed positions instead of
    // pulling controls over each other.
    const int dh = std::max(0, height() - kStatedHeight - statusHeight_);
    for (QWidget *w : centralWidget()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        const QVariant v = w->property("designGeometry");
        if (!v.isValid())
            continue;
        QRect r = v.toRect();
        if (qobject_cast<QLabel *>(w))
            r.setSize(w->size()); // a label keeps the size of its caption
        // With 100 more in width and 50 in height, the map grows from 529x553 to 629x603 and
        // debugd moves from y 560 to 610. The left edge is tested first, so savetext at 568,680,
        // both right of and below the map, moves only sideways to 668,680.
        if (w == ScrollBox1)
            r.setSize(r.size() + QSize(dw, dh));
        else if (r.left() >= 545)
            r.translate(dw, 0);
        else if (r.top() >= 553)
            r.translate(0, dh);
        w->setGeometry(r);
    }
}

} // namespace vandor
