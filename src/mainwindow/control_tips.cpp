/*
 * Holds a table of tooltip texts and hands them out to the controls of one window at a time. A row
 * is matched by two object names, the window's and the control's, so the table works without
 * knowing control classes or members. addControlTips takes the rows of the given window, looks up
 * their controls in its widget tree and fills in tooltips that are still empty. The controls must
 * therefore exist, carry their object names and have their own tooltips before the call.
 */
#include "mainwindow/control_tips.h"

#include <QHash>
#include <QString>
#include <QWidget>

namespace vandor {

namespace {

// One row of the table. The pointers refer to string literals, which last for the whole run and
// are read as Latin-1, so plain ASCII is the rule for them.
struct Tip {
    // Needed besides the control's name because names repeat between windows: ScrollBox1 has one
    // text in Form1 and another in loeditor.
    const char *window; // the window's object name
    const char *control;
    const char *text;
};

// Controls whose hint is shown as it is (the elevation button, the kind box, "Random angle", its
// angle box, "Save to txt file") keep that hint and are not listed. The navigation list's lines
// carry tips of their own (a line cut by the list's width shows whole, a de-activated one says
// so), which a tip of the whole list would stand for on every other line.
constexpr Tip kTips[] = {
    // The main window.
    {"Form1", "loadpic", "Loads the chosen map's picture and its landmarks from the template folder"},
    {"Form1", "mapchoice", "The map to load: lndmrks0 Marne ... lndmrks4 Island"},
    {"Form1", "LMtemplate", "The template folder the landmark files and LO files are read from"},
    {"Form1", "autoload", "Loads the map's own picture; unchecked, asks for a picture"},
    {"Form1", "gs", "The Island map's scale factor"},
    {"Form1", "gstxt", "The Island map's scale as computed"},
    {"Form1", "LMdata", "The selected landmark's details"},
    {"Form1", "side", "The landmark's side (in edit mode)"},
    {"Form1", "Lotype", "The landmark's type (in edit mode)"},
    {"Form1", "Lofile", "The landmark's LO file (in edit mode)"},
    {"Form1", "LMrotation", "The landmark's rotation in degrees (in edit mode)"},
    {"Form1", "LMElev", "The landmark's elevation in feet (in edit mode; taken on leaving the box)"},
    {"Form1", "lndmrkname", "The landmark's name (in edit mode; taken on leaving the box)"},
    {"Form1", "showloview", "Shows the selected landmark's LO file, object by object"},
    {"Form1", "recszdisp", "Side in map pixels of the map square the LO view shows"},
    {"Form1", "recszupdn", "Changes the side of the LO view's map square by 32 pixels"},
    {"Form1", "edLM", "Edits the selected landmark; click again to end edit mode"},
    {"Form1", "undoLM", "Undoes the changes to the landmark under edit"},
    {"Form1", "addLM", "Adds a landmark after the last one"},
    {"Form1", "remLM", "De-activates the selected landmark, or activates it again"},
    {"Form1", "upordown", "Feet by which \"Elevation down\" lowers or raises all elevations"},
    {"Form1", "updown", "Checked, the elevation button raises elevations instead of lowering them"},
    {"Form1", "objtype", "The landmark type that \"Random angle\" turns"},
    {"Form1", "mktgtlist", "Writes the landmarks' names as the target list of the game server"},
    {"Form1", "comment", "The landmark file's comment, saved with it"},
    {"Form1", "savelms", "Saves the landmarks to a file chosen in a dialog"},
    {"Form1", "all_data", "Checked, the text file holds every field of every record"},
    {"Form1", "hilite", "Draws every landmark highlighted"},
    {"Form1", "debugd", "Diagnostic numbers of the selection and the last click"},
    {"Form1", "ScrollBox1", "The map: click a landmark to find it, right-click for the map's menu, Ctrl+wheel zooms"},
    {"Form1", "lolat", "Latitude and longitude of the last click on the map"},
    {"Form1", "Label3", "The map's zoom"},
    // The LO view.
    {"loview", "lolist", "The objects of the LO file: choose one to draw it in red"},
    {"loview", "loscroll", "The map around the landmark with its objects; right-click to zoom"},
    {"loview", "loimg", "The map around the landmark with its objects; right-click to zoom"},
    {"loview", "nscord", "The chosen object's north-south offset in feet"},
    {"loview", "mvUpDn", "Moves the chosen object north or south by 10 feet (in memory only)"},
    {"loview", "ewcord", "The chosen object's east-west offset in feet"},
    {"loview", "mvLtRt", "Moves the chosen object east or west by 10 feet (in memory only)"},
    {"loview", "Edit1", "A free box: what is typed here has no effect"},
    {"loview", "Button1", "Shows the map detail viewer"},
    // The map detail viewer.
    {"loeditor", "src", "Half the side, in map pixels, of the square copied into the view"},
    {"loeditor", "zinoutbar", "Zoom of the view"},
    {"loeditor", "redrawit", "Draws the view again"},
    {"loeditor", "ScrollBox1", "The map around the selected landmark, magnified"},
    {"loeditor", "img", "The map around the selected landmark, magnified"},
    {"loeditor", "vals", "Diagnostic numbers of the view"},
};

} // namespace

// A window whose object name is in no row passes through unchanged, and a second call leaves the
// texts set by the first. `window` must not be null, as its name is read at once.
void addControlTips(QWidget *window)
{
    const QString windowName = window->objectName();
    for (const Tip &tip : kTips) {
        if (windowName != QLatin1String(tip.window))
            continue;
        // Searches the whole tree below the window, not just direct children, and returns all
        // matches. A name that matches nothing gives an empty list, so a row with a misspelt or
        // renamed control has no effect and raises no error.
        const QList<QWidget *> controls = window->findChildren<QWidget *>(QString::fromLatin1(tip.control));
        for (QWidget *control : controls)
            if (control->toolTip().isEmpty() && control->window() == window)
                control->setToolTip(QString::fromLatin1(tip.text));
    }
}

} // namespace vandor
