#include "volumes/VolumePage.h"

#include <QMouseEvent>

#include "platform/WindowDrag.h"

CVolumePage::CVolumePage(int templateId) : CDialog(templateId) {}

void CVolumePage::mousePressEvent(QMouseEvent* e)
{
    CDialog::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        BeginWindowDrag(window(), this, e);
}

void CVolumePage::mouseReleaseEvent(QMouseEvent* e)
{
    CDialog::mouseReleaseEvent(e);
    if (e->button() == Qt::RightButton)
        emit chartRequested();
}
