#include "volumes/VolumePage.h"

#include <QMouseEvent>

#include "platform/WindowDrag.h"

CVolumePage::CVolumePage(int templateId) : CDialog(templateId) {}

QString CVolumePage::HeadKindText(HeadKind kind)
{
    switch (kind) {
    case HeadKind::Elliptical:
        return QString::fromUtf16(u"椭圆");
    case HeadKind::Hemispherical:
        return QString::fromUtf16(u"球形");
    case HeadKind::None:
        return QString::fromUtf16(u"无");
    case HeadKind::Unchosen:
        break;
    }
    return QString::fromUtf16(u"未选");
}

// The press and the release stop here: the main window behind the page must not react a
// second time.
void CVolumePage::mousePressEvent(QMouseEvent* e)
{
    CDialog::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        BeginWindowDrag(window(), this, e);
    e->accept();
}

void CVolumePage::mouseReleaseEvent(QMouseEvent* e)
{
    CDialog::mouseReleaseEvent(e);
    if (e->button() == Qt::RightButton)
        emit chartRequested();
    e->accept();
}
