#include "media/Jiezhi.h"

#include "platform/Controls.h"

CJiezhi::CJiezhi() : CDialog(132) {}

bool CJiezhi::OnInitDialog()
{
    m_pList = Item<CListCtrl>(1024);
    return true;
}
