#include "chart/Chart.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTabBar>

#include "chart/ChartPainter.h"
#include "platform/WindowDrag.h"
#include "platform/WindowPlace.h"

namespace {

// The smallest chart a window is made to fit beside the form: every label still has its place.
constexpr QSize kSmallestPlaced(380, 260);

} // namespace

CChart::CChart() : CDialog(kTemplateOf<ChartForm>)
{
    // The paint covers every pixel from an off-screen picture: no background erase, so a live
    // resize does not flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

void CChart::SetChartData(const ChartData& data)
{
    m_shellChart.reset();
    m_tubeChart.reset();
    ShowWindow(GetDlgItem(ChartForm::SideSwitch), ShowCmd::Hide);
    m_data = data;
    update();
}

void CChart::SetSideCharts(const ChartData& shell, const ChartData& tube)
{
    const bool tubeShown = ShownSide() == VesselSide::Tube;
    m_shellChart = shell;
    m_tubeChart = tube;
    m_data = tubeShown ? tube : shell;
    auto* bar = Item<QTabBar>(ChartForm::SideSwitch);
    {
        const QSignalBlocker quiet(bar);
        bar->setCurrentIndex(tubeShown ? 1 : 0);
    }
    ShowWindow(bar, ShowCmd::Show);
    update();
}

void CChart::ShowSide(VesselSide side)
{
    if (!m_shellChart || !m_tubeChart)
        return;
    Item<QTabBar>(ChartForm::SideSwitch)->setCurrentIndex(side == VesselSide::Tube ? 1 : 0);
}

std::optional<VesselSide> CChart::ShownSide() const
{
    if (!m_shellChart || !m_tubeChart)
        return std::nullopt;
    return Item<QTabBar>(ChartForm::SideSwitch)->currentIndex() == 1 ? VesselSide::Tube
                                                                     : VesselSide::Shell;
}

void CChart::OnSideSwitched(int index)
{
    if (!m_shellChart || !m_tubeChart)
        return;
    m_data = index == 1 ? *m_tubeChart : *m_shellChart;
    update();
}

QImage CChart::RenderChart(const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintChart(painter, size, m_data);
    return image;
}

void CChart::reject() { ShowWindow(this, ShowCmd::Hide); }

bool CChart::OnInitDialog()
{
    // Shown only while the sides' groups differ; it never takes the focus, so Tab stays the
    // window's.
    auto* bar = Item<QTabBar>(ChartForm::SideSwitch);
    bar->setFocusPolicy(Qt::NoFocus);
    // Both tabs whole, whatever the font: the place is the template's, the size the tabs' own.
    bar->resize(bar->sizeHint());
    bar->setToolTip(QString::fromUtf16(u"壳程、管程介质组别不同：各看其划类图 (Tab)"));
    ShowWindow(bar, ShowCmd::Hide);
    connect(bar, &QTabBar::currentChanged, this, &CChart::OnSideSwitched);

    if (QWidget* owner = parentWidget())
        OpenBeside(owner->frameGeometry());
    return true;
}

void CChart::OpenBeside(const QRect& owners)
{
    // So that the form stays in sight: on its right (the medium panel docks on its left), on its
    // left without room there, narrower on a side with room for a chart still read whole, below
    // it without room on either side, kept on the owner's screen.
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner ? owner->screen() : this->screen();
    const QRect frame = frameGeometry();
    const QRect place =
        PlaceBeside(owners, frame.size(), screen ? screen->availableGeometry() : QRect(),
                    BesideSide::Right, BesideTop::Inside, BesideElse::Below, kSmallestPlaced);
    // The window manager's frame stays as it was: only the chart inside it is made smaller.
    resize(size() - (frame.size() - place.size()));
    move(place.topLeft());
}

void CChart::paintEvent(QPaintEvent*)
{
    // Composed off-screen and copied in one block; device pixels for a sharp picture on
    // scaled screens.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QString title, drawn;
    {
        QPainter painter(&image);
        // The side switch, where it is shown, keeps the title clear of itself.
        QWidget* side = GetDlgItem(ChartForm::SideSwitch);
        title = PaintChart(painter, size(), m_data, side->isVisible() ? side->geometry() : QRect(),
                           &drawn);
    }
    setWindowTitle(title);
    // A title cut for want of room is read whole in the tooltip.
    setToolTip(drawn == title ? QString() : title);
    QPainter(this).drawImage(0, 0, image);
}

void CChart::resizeEvent(QResizeEvent* e)
{
    CDialog::resizeEvent(e);
    update();
}

void CChart::closeEvent(QCloseEvent* e)
{
    // Only hidden: the main window shows this same window again. The close is accepted, so a
    // session end that closes every window is not refused.
    ShowWindow(this, ShowCmd::Hide);
    e->accept();
}

void CChart::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        BeginWindowDrag(this, this, e);
    CDialog::mousePressEvent(e);
}

void CChart::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        ShowWindow(this, ShowCmd::Hide);
    CDialog::mouseReleaseEvent(e);
}

void CChart::mouseDoubleClickEvent(QMouseEvent* e)
{
    // Not passed on: the base class would treat it as a second press and start another drag.
    if (e->button() != Qt::LeftButton) {
        CDialog::mouseDoubleClickEvent(e);
        return;
    }
    ShowWindow(this, isMaximized() ? ShowCmd::ShowNormal : ShowCmd::Maximize);
}

void CChart::keyPressEvent(QKeyEvent* e)
{
    // For pasting the chart into design reports.
    if (e->matches(QKeySequence::Copy)) {
        QGuiApplication::clipboard()->setImage(RenderChart(size()));
        return;
    }
    CDialog::keyPressEvent(e);
}

bool CChart::focusNextPrevChild(bool next)
{
    if (const std::optional<VesselSide> side = ShownSide()) {
        ShowSide(*side == VesselSide::Shell ? VesselSide::Tube : VesselSide::Shell);
        return true;
    }
    return CDialog::focusNextPrevChild(next);
}
