#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

// A dialog template: the window's size, caption, font and styles and its controls, all in dialog
// units. Templates are data in the program's resources (":/dialogs/<id>.json").
//
// Styles CDialog acts on. Of a control:
//   group       starts a new group of radio buttons
//   notab       kept out of the tab order (reached by the mouse only)
//   readonly    edit: not editable, on the window colour
//   multiline   edit: several lines, without scroll bars or wrapping
//   noborder    edit: no frame
//   right       edit or static: text aligned right
//   center      edit or static: text centred
//   default     button: the default button (Enter)
//   notify      picture or static: reports clicks; without it clicks go to the dialog
// A combo's rect is as tall as the box with its list dropped, as on the platform; the closed box
// is one edit line (kComboBoxHeight) tall, and the toolkit sizes the dropped list itself.
// Of the dialog:
//   child       a child window inside its parent; otherwise a window of its own, owned by it
//   caption     a title bar; without one the window is frameless
//   sysmenu     the window menu and the close box
//   minimizebox, maximizebox   those title bar buttons
//   thickframe  resizable; a captioned window without it has a fixed size
//   border      a frameless window draws a thin border
// Other styles in the templates (tabstop, autohscroll, popup, appwindow, the list view's report,
// singlesel, showselalways, alignleft, border on a control, the combo's dropdownlist and vscroll)
// describe what the Qt widgets do anyway and are kept for the record.
struct ControlTemplate
{
    int id = -1;  // control number; -1 for unnumbered statics and group boxes
    QString kind; // static, edit, radio, button, groupbox, picture, tab, listview, link, combo,
                  // tabbar (a row of tabs without pages), custom
    QString text;
    QRect rect;         // dialog units
    QStringList styles; // see above
    QString className;  // window class of a custom control
    QString image;      // resource name of a picture's bitmap
    QStringList
        items; // a combo's choices or a tab bar's tabs, in order; the first is chosen at first

    bool has(const QString& style) const { return styles.contains(style); }
};

// The height, in dialog units, of a closed combo box: that of a one-line edit field.
inline constexpr int kComboBoxHeight = 12;

struct DialogTemplate
{
    int id = 0;
    QSize size; // dialog units
    QString caption;
    QString fontFace;
    int fontPointSize = 8;
    QStringList styles; // see above
    QList<ControlTemplate> controls;

    bool has(const QString& style) const { return styles.contains(style); }
};

// Loads template `id` from the resources; an unknown id yields an empty template with that id.
const DialogTemplate& LoadDialogTemplate(int id);

// Picture `name` of the resources (":/images/<name>.png"), read as the PNG it is: without asking
// every image format plug-in first, which would load them all. A picture may also be stored
// scaled down to the size it is mostly shown at (":/images/<name>@<w>x<h>.ppm", made by Qt's
// smooth scaling from the picture itself, as plain pixels without checksums or deflate, which a
// PNG reader works through at every start): the smallest stored copy that covers `atLeast` is
// read, so that it needs no scaling at that size and less reading; the picture itself when none
// does, or for an empty `atLeast`. For an empty `atLeast` the picture's raw pixels
// (":/images/<name>@<w>x<h>.rgba", the same pixels with their alpha) are taken when stored.
QPixmap LoadResourceImage(const QString& name, const QSize& atLeast = {});
