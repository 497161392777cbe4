#pragma once

#include "platform/Dialog.h"

class CListCtrl;

// The medium selection panel, docked at the main window's left edge.
class CJiezhi : public CDialog
{
    Q_OBJECT
public:
    CJiezhi();

    CListCtrl* m_pList = nullptr;   // list 1024; the main window sizes it when docking

protected:
    bool OnInitDialog() override;
};
