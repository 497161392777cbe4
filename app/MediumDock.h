#pragma once

#include <QObject>
#include <QRect>

class CJiezhi;
class QPushButton;
class QWidget;

// The medium panel of a window: built hidden the first time it is asked for, kept against the
// window's left edge (its right one where the screen has no room on the left) as tall as the
// window, shown and hidden by the window's toggle, whose text follows the panel.
class CMediumDock : public QObject
{
    Q_OBJECT
public:
    CMediumDock(QWidget* window, QPushButton* toggle);

    // The panel, created docked and hidden on first use; `created` comes first.
    CJiezhi* Panel();
    // The panel if it was ever made.
    CJiezhi* Existing() const { return m_pPanel; }
    // Shows a hidden panel and hides a shown one.
    void Toggle();
    // Places the panel at the window's edge; nothing before the panel exists.
    void Dock();
    // The window's frame, with the panel's while it is shown.
    QRect Footprint() const;

signals:
    // The panel has just been made: the window connects to its picks.
    void created(CJiezhi* panel);

private:
    QWidget* m_pWindow;
    QPushButton* m_pToggle;
    CJiezhi* m_pPanel = nullptr;
    // Where the window stood when the panel was last docked; none (0) before.
    int m_nDockLeft = 0;
    int m_nDockTop = 0;
};
