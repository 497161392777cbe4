#pragma once

#include "platform/Dialog.h"

class CListCtrl;
class CMediumRowModel;
enum class MediumClass;

// The medium selection panel, docked at the main window's left edge: lists the media table by
// hazard class or by keyword, and a double-click on a row sets the main window's medium group.
// Its window is owned by the main window, whose destruction deletes it.
class CJiezhi : public CDialog
{
    Q_OBJECT
public:
    CJiezhi();
    ~CJiezhi() override;

    CListCtrl* m_pList = nullptr;   // list 1024; the main window sizes it when docking

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void OnRadioExtreme();
    void OnRadioHigh();
    void OnRadioModerate();
    void OnRadioExplosive();
    void ShowClass(MediumClass list);
    void OnKeywordChange();
    void OnKeywordFocus();
    void OnMediumDblClk(int row);
    QString Keyword() const;

    CMediumRowModel* m_pRows = nullptr;
};
