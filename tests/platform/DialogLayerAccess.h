#pragma once

#include "platform/Dialog.h"

// The dialog layer's lookups by number, which the rest of the program does not see: its own tests
// check them as the platform defines them (null or empty for a number the template lacks).
struct DialogLayerAccess
{
    CDialog* d;

    QWidget* GetDlgItem(int id) const { return d->GetDlgItem(id); }
    template <class T> T* Item(int id) const { return d->Item<T>(id); }
    QString GetDlgItemText(int id) const { return d->GetDlgItemText(id); }
    double GetDlgItemNumber(int id) const { return d->GetDlgItemNumber(id); }
    void SetDlgItemText(int id, const QString& text) const { d->SetDlgItemText(id, text); }
    bool IsDlgButtonChecked(int id) const { return d->IsDlgButtonChecked(id); }
    void CheckDlgButton(int id, bool checked) const { d->CheckDlgButton(id, checked); }
};

inline DialogLayerAccess ByNumber(CDialog& d) { return {&d}; }
