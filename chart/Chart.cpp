#include "chart/Chart.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "chart/ChartPainter.h"
#include "platform/WindowDrag.h"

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
    m_data = data;
    update();
}

QImage CChart::RenderChart(const QSize& size) const
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintChart(painter, size, m_data);
    return image;
}

void CChart::reject()
{
    ShowWindow(this, ShowCmd::Hide);
}

bool CChart::OnInitDialog()
{
    // Centred over the owner, kept on the owner's screen.
    if (QWidget* owner = parentWidget()) {
        QRect frame = geometry();
        frame.moveCenter(owner->geometry().center());
        if (const QScreen* screen = owner->screen()) {
            const QRect area = screen->availableGeometry();
            frame.moveLeft(qBound(area.left(), frame.left(), qMax(area.left(), area.right() - frame.width())));
            frame.moveTop(qBound(area.top(), frame.top(), qMax(area.top(), area.bottom() - frame.height())));
        }
        move(frame.topLeft());
    }
    return true;
}

void CChart::paintEvent(QPaintEvent*)
{
    // Composed off-screen and copied in one block; device pixels for a sharp picture on
    // scaled screens.
    const qreal ratio = devicePixelRatioF();
    QImage image(size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QString title;
    {
        QPainter painter(&image);
        title = PaintChart(painter, size(), m_data);
    }
    setWindowTitle(title);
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
