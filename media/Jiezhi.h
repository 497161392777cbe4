#pragma once

#include "classify/Category.h"
#include "media/PickedMedium.h"
#include "platform/Dialog.h"

class CListCtrl;
class CMediumRowModel;
enum class MediumClass;

// The medium selection panel, docked at the main window's left edge: lists the media table by
// hazard class or by keyword and reports the group of a double-clicked row. Its window is owned
// by the main window, whose destruction deletes it; the main window places it.
class CJiezhi : public CDialog
{
    Q_OBJECT
public:
    CJiezhi();
    ~CJiezhi() override;

    // Keeps the list under the keyword box, running down to a small margin above the lower edge
    // of a panel `height` pixels tall.
    void FitListToHeight(int height);

    CListCtrl* m_pList = nullptr; // the media list

signals:
    // A row of a medium was picked (double-click, or Space or Ctrl+Enter on the selected row): the
    // medium, reported just before its group.
    void mediumPicked(const PickedMedium& medium);
    // A row was picked: the group it gives, none for a message row or below the rows.
    void groupPicked(MediumGroup group);
    // A medium's row was set as the tube side's medium (its context menu).
    void tubeMediumPicked(const PickedMedium& medium);
    // The panel was shown or hidden, by whatever means.
    void shownChanged(bool shown);

protected:
    bool OnInitDialog() override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void OnRadioExtreme();
    void OnRadioHigh();
    void OnRadioModerate();
    void OnRadioExplosive();
    void ShowClass(MediumClass list);
    void OnKeywordChange();
    void OnKeywordFocus();
    void OnMediumDblClk(int row);
    // The context menu of the row under `pos` (list viewport pixels): the shell or the tube side
    // takes its medium. None for a message row.
    void OnRowMenu(const QPoint& pos);
    // Picks the selected row (or the current one), if there is one; says whether there was.
    bool PickSelectedRow();
    // The selected row, else the current one; -1 for none.
    int CurrentRow() const;
    // The row menu of CurrentRow(), from the keyboard.
    void OpenCurrentRowMenu();
    QString Keyword() const;

    CMediumRowModel* m_pRows = nullptr;
};
