#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// A dialog template: the window's size, caption, font and styles and its controls, all in dialog
// units. Templates are data in the program's resources (":/dialogs/<id>.json").
struct ControlTemplate
{
    int id = -1;            // control number; -1 for unnumbered statics and group boxes
    QString kind;           // static, edit, radio, button, groupbox, picture, tab, listview, link, custom
    QString text;
    QRect rect;             // dialog units
    QStringList styles;     // e.g. readonly, right, center, multiline, default, group, notify
    QString className;      // window class of a custom control
    QString image;          // resource name of a picture's bitmap

    bool has(const QString& style) const { return styles.contains(style); }
};

struct DialogTemplate
{
    int id = 0;
    QSize size;             // dialog units
    QString caption;
    QString fontFace;
    int fontPointSize = 8;
    QStringList styles;     // child, popup, caption, sysmenu, minimizebox, maximizebox, thickframe, border
    QList<ControlTemplate> controls;

    bool has(const QString& style) const { return styles.contains(style); }
};

// Loads template `id` from the resources; an unknown id yields an empty template with that id.
const DialogTemplate& LoadDialogTemplate(int id);
