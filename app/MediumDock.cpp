#include "app/MediumDock.h"

#include <QPushButton>
#include <QScreen>

#include "media/Jiezhi.h"
#include "platform/WindowPlace.h"

namespace {

// The medium toggle while the panel is hidden and while it is shown.
constexpr char16_t kPanelClosed[] = u"< 介质";
constexpr char16_t kPanelOpen[] = u"> 介质";

} // namespace

CMediumDock::CMediumDock(QWidget* window, QPushButton* toggle)
    : QObject(window), m_pWindow(window), m_pToggle(toggle)
{}

CJiezhi* CMediumDock::Panel()
{
    if (m_pPanel)
        return m_pPanel;
    // Built when first asked for rather than at start: nothing of it shows before then.
    m_pPanel = new CJiezhi;
    m_pPanel->Create(m_pWindow);
    ShowWindow(m_pPanel, ShowCmd::Hide);
    // The toggle follows the panel however it was shown or hidden (its own Enter and Esc too).
    connect(m_pPanel, &CJiezhi::shownChanged, this, [this](bool shown) {
        m_pToggle->setText(QString::fromUtf16(shown ? kPanelOpen : kPanelClosed));
    });
    emit created(m_pPanel);
    Dock();
    return m_pPanel;
}

void CMediumDock::Toggle()
{
    Panel();
    if (m_nDockLeft == 0)
        Dock();
    if (ShowWindow(m_pPanel, ShowCmd::Show))
        ShowWindow(m_pPanel, ShowCmd::Hide);
}

void CMediumDock::Dock()
{
    if (!m_pPanel)
        return;
    const QRect main = m_pWindow->frameGeometry();
    m_nDockLeft = main.left();
    m_nDockTop = main.top();
    // Against the left edge, or the right one where the screen has no room on the left: the
    // panel has no title bar to be dragged back by.
    const QScreen* screen = m_pWindow->screen();
    const QRect place = PlaceBeside(main, QSize(m_pPanel->frameGeometry().width(), main.height()),
                                    screen ? screen->availableGeometry() : QRect(),
                                    BesideSide::Left, BesideTop::WithOwner);
    m_pPanel->setGeometry(place);
    m_pPanel->FitListToHeight(main.height());
}

QRect CMediumDock::Footprint() const
{
    const QRect main = m_pWindow->frameGeometry();
    return m_pPanel && m_pPanel->isVisible() ? main.united(m_pPanel->frameGeometry()) : main;
}
