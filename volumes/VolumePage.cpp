#include "volumes/VolumePage.h"

#include <QMouseEvent>

#include "platform/FieldText.h"
#include "platform/WindowDrag.h"

CVolumePage::CVolumePage(int templateId) : CDialog(templateId) {}

void CVolumePage::SetFieldText(int id, const std::u16string& text)
{
    SetDlgItemText(id, QString::fromStdU16String(text));
}

void CVolumePage::SetFieldText(int id, const std::optional<std::u16string>& text)
{
    if (text)
        SetFieldText(id, *text);
}

HeadKind CVolumePage::CheckedHead(int elliptical, int hemispherical, int none) const
{
    if (IsDlgButtonChecked(elliptical))
        return HeadKind::Elliptical;
    if (IsDlgButtonChecked(hemispherical))
        return HeadKind::Hemispherical;
    if (IsDlgButtonChecked(none))
        return HeadKind::None;
    return HeadKind::Unchosen;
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
