#include "volumes/VolumePage.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include "platform/FieldText.h"
#include "platform/WindowDrag.h"

bool PassDialogKeyToMainWindow(QWidget* page, QKeyEvent* e)
{
    if (page->isWindow())
        return false;
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        e->ignore();  // travels up to the main window
        return true;
    default:
        return false;
    }
}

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

void CVolumePage::keyPressEvent(QKeyEvent* e)
{
    if (!PassDialogKeyToMainWindow(this, e))
        CDialog::keyPressEvent(e);
}
