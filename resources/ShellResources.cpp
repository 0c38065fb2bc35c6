/*
 * Builds the shell's menus, toolbars, strings and command pictures as plain data and registers
 * them with Resources under numeric ids. The ShellMenus functions return a fresh popup or menu bar
 * on each call, so a caller can add to one without changing another pane's. RegisterShellResources
 * joins these popups into the notes and HTML panes' menus, then registers toolbars, strings and
 * icons. The models' bars come from ModelPaneMenu and SweepResultsMenu, and SetModelEntries fills
 * in their Model popup. The command id ties a menu item to its button, string and icon, so it must
 * be the same number in each.
 */
#include "resources/ShellResources.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include "platform/ui/Resources.h"
#include "resources/ButtonPictures.h"

namespace {
using M = MenuItem;
// SetModelEntries finds the Model popup by this text, so ModelMenu must build it from the same
// constant.
const char* const kModelMenu = "&Model";
} // namespace

namespace ShellMenus {
// An item is its text, its command id and its sub-items; a popup has id 0. In the text, & marks
// the mnemonic and the part after the tab is the shortcut shown. `modelPane` changes just the Save
// item, which otherwise has neither. NotesMenu inserts by position in this list, so an item added
// among the first six shifts where its print items go.
MenuItem FileMenu(bool modelPane) {
    return {"&File",
            0,
            {{"&Open...\tCtrl+O", 57601, {}},
             {modelPane ? "&Save\tCtrl+S" : "Save", 57604, {}},
             {"Open legacy file", 32923, {}},
             M::Separator(),
             {"Link/clear HTML", 32891, {}},
             {"Run tutorial", 32883, {}},
             M::Separator(),
             {"&Check before close", 32834, {}},
             M::Separator(),
             {"P&rint Setup...", 57606, {}},
             M::Separator(),
             {"Recent File", ID_FILE_MRU_FILE1, {}},
             M::Separator(),
             {"E&xit", 57665, {}}}};
}

MenuItem EditMenu() {
    return {"&Edit",
            0,
            {{"&Undo\tCtrl+Z", 57643, {}},
             M::Separator(),
             {"Cu&t\tCtrl+X", 57635, {}},
             {"&Copy\tCtrl+C", 57634, {}},
             {"&Paste\tCtrl+V", 57637, {}}}};
}

// Without `modelPane` the popup ends after the toolbar and status bar items, and NotesMenu appends
// its own there.
MenuItem ViewMenu(bool modelPane) {
    MenuItem view{"&View", 0, {{"&Toolbar", 32930, {}}, {"&Status Bar", 59393, {}}}};
    if (modelPane) {
        view.items.push_back(M::Separator());
        view.items.push_back({"&Annotation",
                              0,
                              {{"&Add", 32835, {}},
                               {"&Del", 32836, {}},
                               {"De&l all", 32837, {}},
                               {"&Edit", 32838, {}}}});
        view.items.push_back({"&Hide/Show parameters...", 32842, {}});
        view.items.push_back({"&Configure view...", 32841, {}});
        view.items.push_back({"Set/change &password", 32808, {}});
        view.items.push_back(M::Separator());
        view.items.push_back({"Print options...", 32816, {}});
    }
    return view;
}

MenuItem OptionsMenu() {
    return {"&Options", 0, {{"Speed ..", 32845, {}}}};
}

// The sweep Results views' own View and Options menus.
MenuItem ResultsViewMenu() {
    // Annotation here sends 32812 to 32815, not the 32835 to 32838 of ViewMenu, so a handler for
    // one set does not answer the other. The parameters, view, password and print items keep
    // ViewMenu's ids.
    return {"&View",
            0,
            {{"&Toolbar", 32930, {}},
             {"&Status Bar", 59393, {}},
             M::Separator(),
             {"&Annotation",
              0,
              {{"&Add", 32812, {}},
               {"&Del", 32813, {}},
               {"De&l all", 32814, {}},
               {"&Edit", 32815, {}}}},
             {"Datum lines",
              0,
              {{"Add vert", 32817, {}},
               {"Del vert", 32818, {}},
               {"Add horz", 32819, {}},
               {"Del horz", 32820, {}},
               {"Del all", 32821, {}}}},
             {"Trace ID",
              0,
              {{"Show", 32824, {}}, {"Align", 32825, {}}, {"Reset positions", 32826, {}}}},
             {"Trace display", 32913, {}},
             {"&Hide/Show parameters...", 32842, {}},
             {"&Configure view...", 32841, {}},
             {"Set/change &password", 32808, {}},
             M::Separator(),
             {"Print options...", 32816, {}}}};
}

MenuItem ResultsOptionsMenu() {
    return {"&Options",
            0,
            {{"Speed ..", 32845, {}},
             M::Separator(),
             {"Save results in Sigmora format", 32832, {}},
             {"Save results in text format", 32831, {}}}};
}

// Empty until SetModelEntries fills it; every menu bar built here contains one.
MenuItem ModelMenu() {
    return {kModelMenu, 0, {}};
}

MenuItem WindowMenu() {
    return {"&Window",
            0,
            {{"&Cascade", 57650, {}},
             {"&Tile", 57651, {}},
             M::Separator(),
             {"&Restore layout", 32931, {}}}};
}

MenuItem HelpMenu() {
    return {"&Help", 0, {{"&About voltaris...", 57664, {}}}};
}

// Each call builds a new bar with an empty Model popup, so SetModelEntries must be run on each one
// that is to list the models.
MenuResource ModelPaneMenu() {
    return {FileMenu(true), EditMenu(),   ViewMenu(true), OptionsMenu(),
            ModelMenu(),    WindowMenu(), HelpMenu()};
}

MenuResource SweepResultsMenu() {
    return {FileMenu(true), EditMenu(),   ResultsViewMenu(), ResultsOptionsMenu(),
            ModelMenu(),    WindowMenu(), HelpMenu()};
}

// Replaces the items of the first popup that matches rather than adding to them, so a second call
// does not double the entries. Without a match the menu is left as it was.
bool SetModelEntries(MenuResource& menu, const std::vector<MenuItem>& entries) {
    for (MenuItem& popup : menu)
        if (popup.text == kModelMenu) {
            popup.items = entries;
            return true;
        }
    return false;
}
} // namespace ShellMenus

namespace {
using namespace ShellMenus;

// The HTML pane's View and Go menus.
MenuItem HtmlViewMenu() {
    return {"&View",
            0,
            {{"&Toolbar", 32930, {}},
             {"&Status Bar", 59393, {}},
             M::Separator(),
             {"Sto&p\tEsc", 32778, {}},
             {"&Refresh\tF5", 32890, {}},
             {"Fo&nts",
              0,
              {{"Largest", 32782, {}},
               {"Large", 32915, {}},
               {"Medium", 32916, {}},
               {"Small", 32917, {}},
               {"Smallest", 32918, {}}}}}};
}

MenuItem GoMenu() {
    return {"&Go",
            0,
            {{"&Back\tAlt+Left", 32919, {}},
             {"&Forward\tAlt+Right", 32920, {}},
             {"&Start page", 32921, {}}}};
}

// The notes pane's own File, Edit, View and Format menus.
MenuResource NotesMenu() {
    MenuItem file = FileMenu(false);
    // Position 6 is the separator after Run tutorial, so Print and Print Preview go in between the
    // two.
    file.items.insert(file.items.begin() + 6,
                      {{"&Print...\tCtrl+P", 57607, {}}, {"Print Pre&view", 57609, {}}});
    MenuItem edit = EditMenu();
    MenuItem view = ViewMenu(false);
    view.items.push_back({"&Format toolbar", 32793, {}});
    view.items.push_back(M::Separator());
    view.items.push_back({"Read-only", 32881, {}});
    // The ids from Bold to Bullet line are also those of toolbar 151 and of FormatIcon's pictures,
    // so a changed id must be changed in all three places.
    MenuItem format{"F&ormat",
                    0,
                    {{"&Bold", 32784, {}},
                     {"&Italic", 32785, {}},
                     {"&Underline", 32783, {}},
                     {"Superscr&ipt", 32799, {}},
                     {"Subscrip&t", 32801, {}},
                     M::Separator(),
                     {"&Colour", 32786, {}},
                     M::Separator(),
                     {"Para &left", 32787, {}},
                     {"P&ara centre", 32788, {}},
                     {"Para &right", 32789, {}},
                     {"Bullet l&ine", 32790, {}},
                     M::Separator(),
                     {"&Font ...", 32794, {}},
                     {"&Size ...", 32806, {}}}};
    return {file, edit, view, format, ModelMenu(), WindowMenu(), HelpMenu()};
}

// A picture for a format-bar button: a letter or a sign drawn in a style.
QIcon FormatIcon(UINT id) {
    QPixmap pm(16, 15);
    // A new pixmap's contents are undefined, so it is cleared first; what is not drawn on then
    // stays see-through.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f("DejaVu Serif");
    f.setPixelSize(12);
    p.setPen(Qt::black);
    // Holds `f` by reference and sets it on each call, so a case can change the font between two
    // letters, as the superscript does.
    auto letter = [&](const QString& text, QRect r = QRect(0, 0, 16, 15)) {
        p.setFont(f);
        p.drawText(r, Qt::AlignCenter, text);
    };
    switch (id) {
    case 32784:
        f.setBold(true);
        letter("B");
        break;
    case 32785:
        f.setItalic(true);
        letter("I");
        break;
    case 32783:
        f.setUnderline(true);
        letter("U");
        break;
    case 32799:
        // The x sits low, in rows 3 to 14, with a 7 pixel 2 in the top right corner; the subscript
        // case turns this round.
        letter("x", QRect(0, 3, 10, 12));
        f.setPixelSize(7);
        letter("2", QRect(9, 0, 7, 8));
        break;
    case 32801:
        letter("x", QRect(0, 0, 10, 12));
        f.setPixelSize(7);
        letter("2", QRect(9, 7, 7, 8));
        break;
    case 32786:
        f.setBold(true);
        letter("A", QRect(0, 0, 16, 12));
        p.fillRect(QRect(2, 12, 12, 3), Qt::red);
        break;
    case 32790:
        for (int y : {2, 7, 12}) {
            p.fillRect(QRect(1, y, 2, 2), Qt::black);
            p.drawLine(5, y + 1, 14, y + 1);
        }
        break;
    default: { // alignments: left 32787, centre 32788, right 32789
        const int widths[] = {13, 9, 13, 9};
        for (int i = 0; i < 4; ++i) {
            const int w = widths[i];
            // A 9 pixel line starts at 1 when aligned left, at 15 - 9 = 6 when right and at (16 -
            // 9) / 2 = 3 when centred. Right-aligned lines thus all end at column 14.
            const int x = id == 32787 ? 1 : id == 32789 ? 15 - w : (16 - w) / 2;
            p.drawLine(x, 2 + 3 * i, x + w - 1, 2 + 3 * i);
        }
        break;
    }
    }
    return QIcon(pm);
}

} // namespace

// Must run after the QApplication is made, since the pixmaps drawn here need it.
void RegisterShellResources() {
    Resources::RegisterMenu(129, NotesMenu());
    Resources::RegisterMenu(214, {FileMenu(false), EditMenu(), HtmlViewMenu(), GoMenu(),
                                  ModelMenu(), WindowMenu(), HelpMenu()});
    // The models' panes get theirs with their records.

    const std::vector<UINT> common = {57601, 57604, 0, 57635, 57634, 57637, 0};
    // Copies, so each bar grows on its own from the same seven entries.
    std::vector<UINT> bar110 = common, bar240 = common;
    // No context-help button: there is no help to show.
    bar110.insert(bar110.end(), {32779, 32780, 32781, 32888, 0, 32883, 0, 57664});
    // The same as bar 110 but for 32901, the synapse view, which follows the setup view.
    bar240.insert(bar240.end(), {32779, 32901, 32780, 32781, 32888, 0, 32883, 0, 57664});
    Resources::RegisterToolbar(110, {bar110});
    Resources::RegisterToolbar(240, {bar240});
    Resources::RegisterToolbar(151, {{32784, 32785, 32783, 32799, 32801, 0, 32797, 32798, 0, 32786,
                                      32787, 32788, 32789, 32790}});
    // FormatIcon draws any id without its own case as centred lines, so 32797 and 32798 of bar 151
    // are not passed to it.
    for (UINT id : {32784u, 32785u, 32783u, 32799u, 32801u, 32786u, 32787u, 32788u, 32789u, 32790u})
        Resources::RegisterButtonIcon(id, FormatIcon(id));

    // Where there is a newline, a full sentence comes before it and a short name after it. Strings
    // are numbered apart from toolbars: 110 is a toolbar above and the program's name here.
    const std::pair<UINT, const char*> strings[] = {
        {57601, "Open an existing document\nOpen"},
        {57604, "Save the active document\nSave"},
        {57635, "Cut the selection and put it on the Clipboard\nCut"},
        {57634, "Copy the selection and put it on the Clipboard\nCopy"},
        {57637, "Insert Clipboard contents\nPaste"},
        {57664, "Display program information, version number and copyright\nAbout"},
        {57669, "Display help for clicked on buttons, menus and windows\nHelp"},
        {57665, "Quit the application; prompts to save documents\nExit"},
        {32781, "Show the notes view\nNotes"},
        {32780, "Show the results view\nResults"},
        {32779, "Show the setup view\nSetup"},
        {32888, "Show the HTML view"},
        {32901, "Show the synapse view\nSynapse"},
        {32883, "Run a tutorial\nTutorial"},
        {32891, "Link an HTML page or file to the document, or clear the link"},
        {110, "Voltaris"},
        {161, "Click me!"},
        {32930, "Show or hide the toolbar\nToggle ToolBar"},
        {32816, "Select various print options (colour, dimension, text/graphics)\nPrint options"},
        {59393, "Show or hide the status bar\nToggle StatusBar"},
        {32784, "Make the selection bold (toggle)\nBold"},
        {32785, "Make the selection italic (toggle)\nItalic"},
        {32783, "Underline the selection (toggle)\nUnderline"},
        {32799, "Raise the selection as a superscript (toggle)\nSuperscript"},
        {32801, "Lower the selection as a subscript (toggle)\nSubscript"},
        {32786, "Choose the colour of the selection\nColour"},
        {32787, "Align the paragraph to the left\nAlign left"},
        {32788, "Centre the paragraph\nCentre"},
        {32789, "Align the paragraph to the right\nAlign right"},
        {32790, "Start or end a bulleted paragraph\nBullet"},
        {57607, "Print the notes\nPrint"},
    };
    for (const auto& [id, text] : strings)
        Resources::RegisterString(id, text);

    // These are all the commands of bars 110 and 240, so a button added to either needs its id
    // here to get a picture.
    for (UINT id : {57601u, 57604u, 57635u, 57634u, 57637u, 32779u, 32780u, 32781u, 32888u, 32901u,
                    32883u, 57664u})
        Resources::RegisterButtonIcon(id, ButtonPicture(id));
    QApplication::setWindowIcon(ProgramIcon());
}
