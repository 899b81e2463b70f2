/*
 * Runs the window that shows the objects of one LO file over a square of the map and lets the user
 * move them. viewlo loads the selected file into loSet_, then setupLoView cuts the map square
 * around the drawn selection and creates picture_, which redraw repaints from the clean map with a
 * mark per object. Line n of lolist stands for loSet_.objs[n], so the two have to be replaced
 * together. Magnifying resizes the loimg widget and leaves the size of picture_ alone. The
 * up-downs write new offsets into loSet_ and redraw.
 */
#include "loview/lo_view.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "common/campaign_maps.h"
#include "common/text.h"
#include "editor/working_records.h"
#include "loview/lo_plot.h"
#include "platform/codepage.h"
#include "platform/controls.h"
#include "platform/document_signals.h"
#include "platform/fonts.h"
#include "platform/map_image_widget.h"
#include "platform/map_pictures.h"
#include "platform/prompter.h"
#include "platform/updown.h"

namespace vandor {

namespace {

// The object list draws every line at the stated height.
class FixedLineHeight : public QStyledItemDelegate {
public:
    FixedLineHeight(int height, QObject *parent) : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

QString number(long double value, int width)
{
    return QString::fromStdString(realToText(value, width, 0));
}

} // namespace

// The result serves as feet per picture pixel on both axes: an offset of 900 feet is 20 pixels on
// kIslandMap and 5 on the other maps.
int loScaleForMap(int mapIndex)
{
    return mapIndex == kIslandMap ? 45 : 180;
}

QString loPointerReadout(int x, int y, int scaleX, int scaleY, QSize shown, QSize picture)
{
    // A lone carriage return separates the five rows. The two rows captioned "mag" print the
    // feet-per-pixel scale, not the magnification of loimg.
    const QChar cr(13);
    return QStringLiteral(" X/Y :") + number(x, 5) + QLatin1Char(' ') + number(y, 5) + cr +
           QStringLiteral(" mag        X/Y:") + number(scaleX, 5) + QLatin1Char(' ') + number(scaleY, 5) +
           cr + QStringLiteral(" loimg      W/H:") + number(shown.width(), 5) + QStringLiteral(" loimgH:") +
           number(shown.height(), 5) + cr + QStringLiteral(" loimg bmap W/H:") + number(picture.width(), 5) +
           number(picture.height(), 5) + cr + QStringLiteral(" mag        X/Y:") + number(scaleX, 4) +
           QLatin1Char(' ') + number(scaleY, 4);
}

// Qt::Window gives a window of its own even with a parent, which still destroys it along with its
// other children.
Tloview::Tloview(DocumentSignals &document, const MapPictures &pictures, Prompter &prompter, QWidget *parent)
    : QWidget(parent, Qt::Window), document_(document), pictures_(pictures), prompter_(prompter)
{
    setObjectName(QStringLiteral("loview"));
    setWindowTitle(QStringLiteral("LO editor"));
    setFont(sansFont(11));
    move(300, 105);
    resize(785, 651);
    buildControls();
}

void Tloview::buildControls()
{
    Label1 = placeLabel(this, "Label1", 32, 0, "Label1");

    lolist = placeControl(new QComboBox(this), "lolist", 240, 0, 353, 24);
    lolist->setEditable(true);
    // Typed text must not become a list line, since a line without an object would break the match
    // between lolist and loSet_.objs.
    lolist->setInsertPolicy(QComboBox::NoInsert);
    QFont listFont = fixedFont(12);
    listFont.setBold(true);
    lolist->setFont(listFont);
    lolist->setItemDelegate(new FixedLineHeight(16, lolist));
    lolist->setEditText(QStringLiteral("lolist"));
    // activated fires only on a choice by the user, so filling the list in viewlo does not run
    // showpart.
    connect(lolist, &QComboBox::activated, this, &Tloview::showpart);

    loscroll = placeControl(new QScrollArea(this), "loscroll", 24, 32, 593, 505);
    loscroll->setMaximumSize(1333, 1000);
    // The scroll area must leave the size of loimg alone, because that size is the magnification.
    loscroll->setWidgetResizable(false);
    loscroll->horizontalScrollBar()->setTracking(true);
    loscroll->verticalScrollBar()->setTracking(true);
    loimg = new MapImageWidget;
    loimg->setObjectName(QStringLiteral("loimg"));
    loimg->resize(561, 497);
    // The address of picture_ is handed over once. Later code assigns a new QImage to the same
    // member and reports changed pixels through bitmapChanged.
    loimg->setBitmap(&picture_);
    loscroll->setWidget(loimg);
    connect(loimg, &MapImageWidget::pointerMoved, this, &Tloview::dspxy);

    lozinzo = new QMenu(this);
    lozinzo->setObjectName(QStringLiteral("lozinzo"));
    auto item = [this](const char *name, const char *caption, void (Tloview::*handler)()) {
        QAction *action = lozinzo->addAction(QString::fromLatin1(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    mag1 = item("mag1", "+ mag", &Tloview::magplus);
    mag2 = item("mag2", "- mag", &Tloview::magmin);
    zoomin1 = item("zoomin1", "zoom in", &Tloview::zin);
    zoomout1 = item("zoomout1", "zoom out", &Tloview::zout);
    loimg->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(loimg, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { lozinzo->popup(loimg->mapToGlobal(at)); });

    // The two up-downs step by 10 feet and wrap at the ends; each tells its handler before it
    // steps, so the object receives the number shown before the click.
    auto upDown = [this](const char *name, Qt::Orientation orientation, int x, int y, int w,
                         QLineEdit *shown) {
        UpDown *u = placeControl(new UpDown(orientation, this), name, x, y, w, 21);
        u->setRange(-32000, 32000);
        u->setIncrement(10);
        u->setWrap(true);
        u->setPosition(0);
        u->setAssociate(shown);
        return u;
    };
    Label3 = placeLabel(this, "Label3", 632, 64, "Y in ft");
    nscord = placeControl(new QLineEdit(QStringLiteral("0"), this), "nscord", 632, 80, 57, 21);
    mvUpDn = upDown("mvUpDn", Qt::Vertical, 689, 80, 32, nscord);
    connect(mvUpDn, &UpDown::changing, this, &Tloview::mvupdown);
    Label2 = placeLabel(this, "Label2", 632, 160, "X in ft");
    ewcord = placeControl(new QLineEdit(QStringLiteral("0"), this), "ewcord", 632, 176, 57, 21);
    mvLtRt = upDown("mvLtRt", Qt::Horizontal, 689, 176, 33, ewcord);
    connect(mvLtRt, &UpDown::changing, this, &Tloview::mvleftright);

    Edit1 = placeControl(new QLineEdit(QStringLiteral("1"), this), "Edit1", 648, 304, 73, 21);
    connect(Edit1, &QLineEdit::editingFinished, this, &Tloview::Edit1Exit);
    Button1 = placeControl(new QPushButton(QStringLiteral("show form3"), this), "Button1", 648, 376, 81, 33);
    connect(Button1, &QPushButton::clicked, this, &Tloview::Button1Click);

    xyview = placeLabel(this, "xyview", 168, 552, "xyinf");
    xyview->setWordWrap(true);
    xyview->setAutoSize(false); // the pointer read-out sizes it
}

void Tloview::updateLoScale(int mapIndex)
{
    loScaleX_ = loScaleForMap(mapIndex);
    loScaleY_ = loScaleX_;
}

// Null when no line is current or the line has no object. The pointer leads into loSet_.objs, so
// it must not be kept across a load that replaces the table.
const loObj *Tloview::selectedObject() const
{
    const int line = comboItemIndex(lolist);
    if (line < 0 || static_cast<std::size_t>(line) >= loSet_.objs.size())
        return nullptr;
    return &loSet_.objs[static_cast<std::size_t>(line)];
}

loObj *Tloview::pickedObject()
{
    // The cast removes only the const that selectedObject adds: loSet_ itself is not const, so
    // writing through the pointer is allowed.
    return const_cast<loObj *>(selectedObject());
}

double Tloview::selectedRotation() const
{
    // The qualifier is needed because the member of the same name hides the free function.
    return vandor::selectedRotation(document_.state());
}

// Without a selected file, or when it is not found, the objects and list already loaded stay and
// are drawn over the newly cut map square. Only an input/output error skips setupLoView and leaves
// the old picture standing.
void Tloview::viewlo()
{
    show();
    raise();
    const LandmarkDocument &document = document_.document();
    std::optional<std::string> item;
    if (const std::optional<std::string> &entry = document.choice().loFileEntry) {
        const QString text = QString::fromStdString(*entry);
        item = toCp1252(text);
        if (!item) // no file on disk can carry a name the code page cannot hold
            prompter_.message(QStringLiteral("Lo file not found:") + text);
    }
    if (item) {
        const LoLoadOutcome outcome =
            loadSelectedLoFile(document.programFolder(), document.choice().templateEntry, item);
        switch (outcome.kind) {
        case LoLoadOutcome::Kind::NoSelection:
            break;
        case LoLoadOutcome::Kind::NotFound:
            prompter_.message(fromCp1252(outcome.message));
            break;
        case LoLoadOutcome::Kind::Failed:
            prompter_.message(QString::fromStdString(outcome.error.message()));
            return; // an input/output error ends the whole action
        case LoLoadOutcome::Kind::Loaded: {
            // Table and lines come from the same outcome; replacing one without the other would
            // make selectedObject return the wrong object.
            loSet_ = outcome.table;
            QStringList lines;
            for (const std::string &line : outcome.lines)
                lines << fromCp1252(line);
            lolist->clear();
            lolist->addItems(lines);
            lolist->setCurrentIndex(lines.isEmpty() ? -1 : 0);
            if (lines.isEmpty())
                lolist->setEditText(QString());
            Label1->setText(QStringLiteral("%1 %2").arg(loimg->width()).arg(loimg->height()));
            break;
        }
        }
    }
    setupLoView();
}

void Tloview::setupLoView()
{
    updateLoScale(document_.document().mapIndex());
    const EditorState &state = document_.state();
    // A recsz of 0 or less gives a null picture, on which copyMapSquare and plotObject return
    // without drawing.
    const int recsz = std::max(0, state.recsz);
    // The square has an even side centred on the drawn selection: a recsz of 101 gives h 50 and a
    // 100 x 100 square, stretched over 101 x 101 pixels.
    const int h = recsz / 2;
    loSrcRect_ = QRect(QPoint(state.drawnSelectedX - h, state.drawnSelectedY - h), QSize(2 * h, 2 * h));
    picture_ = QImage(recsz, recsz, QImage::Format_RGB32);
    loimg->resize(recsz, recsz);
    copyMapSquare(pictures_.clean(), loSrcRect_, picture_, recsz, recsz);
    // Draws the marks and centres the view as well as doubling the widget, so a recsz of 200 first
    // appears at 400 x 400.
    magplus();
}

// Starts from the clean map each time, so marks at earlier positions vanish. Marks are placed in
// unmagnified picture pixels, which is why the size of loimg plays no part in the plotting.
void Tloview::redraw(bool recentre)
{
    copyMapSquare(pictures_.clean(), loSrcRect_, picture_, picture_.width(), picture_.height());
    const loObj *selected = selectedObject();
    const double rotation = selectedRotation();
    const int cx = picture_.width() / 2;
    const int cy = picture_.height() / 2;
    // Later objects paint over earlier ones on the same pixel, so a red mark can be covered here.
    for (const loObj &obj : loSet_.objs)
        plotObject(picture_, obj, cx, cy, loScaleX_, loScaleY_, rotation, selected);
    loimg->bitmapChanged();
    // Scrolls so that the centre of the widget lies 300 pixels from the left and top edges of the
    // view: a width of 800 gives position 100.
    if (recentre) {
        // The scroll bars clamp to their range: a negative position is 0.
        loscroll->horizontalScrollBar()->setValue(std::max(0, loimg->width() / 2 - 300));
        loscroll->verticalScrollBar()->setValue(std::max(0, loimg->height() / 2 - 300));
    }
}

void Tloview::showpart()
{
    const loObj *selected = selectedObject();
    if (!selected)
        return;
    // No recentring, so the view stays where the user scrolled it.
    redraw(false);
    // Once more on top, so that the red mark wins over any other mark on the same pixel.
    plotObject(picture_, *selected, picture_.width() / 2, picture_.height() / 2, loScaleX_, loScaleY_,
               selectedRotation(), selected);
    // redraw reported its change before the extra mark was set, so this one needs its own report.
    loimg->bitmapChanged();
    // Only the display is rounded: an offset of 12.5 shows as 12 and keeps its fraction until an
    // up-down click writes the shown number back.
    const int y = upDownValueForOffset(selected->y);
    const int x = upDownValueForOffset(selected->x);
    mvUpDn->setPosition(y);
    nscord->setText(QString::number(y));
    mvLtRt->setPosition(x);
    ewcord->setText(QString::number(x));
}

void Tloview::magplus()
{
    loimg->resize(loimg->width() * 2, loimg->height() * 2);
    redraw(true);
}

// Does not always undo magplus's steps in reverse: a width of 5 halves to 2 and doubles to 4. A
// size of 1 becomes 0, which doubling cannot enlarge; setupLoView sets a fresh size.
void Tloview::magmin()
{
    loimg->resize(halveRounded(loimg->width()), halveRounded(loimg->height()));
    redraw(true);
}

void Tloview::zin()
{
    redraw(true);
}

void Tloview::zout()
{
    redraw(true);
}

// Prefers the number typed in the field and falls back to the control's own position when the text
// is not a whole number, leaving that position unchanged.
int Tloview::valueBeforeStep(UpDown *upDown, QLineEdit *shown)
{
    bool ok = false;
    const int typed = shown->text().trimmed().toInt(&ok);
    if (!ok)
        return upDown->position();
    const int value = std::clamp(typed, -32768, 32767);
    upDown->setPosition(value); // the step goes on from the shown number
    return value;
}

// Runs before the control steps: with 250 typed, a click stores 250 as y and the step of 10
// follows. Without a picked object the control still steps, but nothing is stored or redrawn.
void Tloview::mvupdown()
{
    const int before = valueBeforeStep(mvUpDn, nscord);
    if (loObj *obj = pickedObject()) {
        obj->y = static_cast<float>(before);
        redraw(false);
    }
}

// Same order as mvupdown, applied to x.
void Tloview::mvleftright()
{
    const int before = valueBeforeStep(mvLtRt, ewcord);
    if (loObj *obj = pickedObject()) {
        obj->x = static_cast<float>(before);
        redraw(false);
    }
}

void Tloview::dspxy(int x, int y)
{
    xyview->resize(180, 80);
    // loimg's size follows the magnification while picture_ keeps the size set at load, so
    // comparing the two rows shows how far the view is enlarged.
    xyview->setText(loPointerReadout(x, y, loScaleX_, loScaleY_, loimg->size(), picture_.size()));
}

void Tloview::Edit1Exit()
{
    // The field has no function.
}

void Tloview::Button1Click()
{
    if (!detailViewer_)
        return;
    detailViewer_->show();
    detailViewer_->raise();
}

// Stores the size and refreshes the scale only. loSrcRect_ and picture_ keep their old size until
// setupLoView runs again, which also turns a negative value into 0.
void Tloview::chgrecsz(int position)
{
    document_.document().workingState().recsz = position;
    updateLoScale(document_.document().mapIndex());
}

} // namespace vandor
