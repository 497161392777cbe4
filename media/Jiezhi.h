#pragma once

#include <QThreadPool>

#include <memory>
#include <optional>
#include <vector>

#include "classify/Category.h"
#include "classify/Vessel.h"
#include "media/OwnMedia.h"
#include "platform/Dialog.h"

class CListCtrl;
class CMediumRowModel;
class COwnMediaDlg;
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

    // The user's own media as the panel searches them: read from their file off the window's
    // thread after the panel is built, and written back whole after every change.
    const std::vector<OwnMedium>& OwnMediaList() const { return *m_own; }
    bool OwnMediaLoaded() const { return m_ownLoaded; }
    // What went wrong with the file, if anything (also shown to the user once).
    QString OwnMediaMessage() const { return m_ownMessage; }
    // Takes a new list, as the 自定义介质 dialog does, and writes it.
    void SetOwnMedia(std::vector<OwnMedium> media);
    // Waits until every change is on the disk (the panel's end does too).
    void FlushOwnMedia();
    // The keyword, trimmed, while its search found nothing (a medium the table and the user's
    // own list lack, 导热油); empty otherwise.
    std::u16string UngradedKeyword() const;

    // The 自定义介质 dialog, built by its first opening; null before.
    COwnMediaDlg* OwnMediaDialog() const { return m_pOwnDlg; }
    void OpenOwnMediaDialog();

signals:
    // A row of a medium was picked (double-click, or Space or Ctrl+Enter on the selected row): the
    // medium, reported just before its group.
    void mediumPicked(const ChamberMedium& medium);
    // A row was picked: the group it gives, none for a message row or below the rows.
    void groupPicked(MediumGroup group);
    // A medium's row was set as the tube side's medium (its context menu).
    void tubeMediumPicked(const ChamberMedium& medium);
    // A medium's row was added to a side's media, which then form a mixture: Shift with a
    // double-click (or Shift+Ctrl+Enter) for the shell side, the context menu for either.
    void mediumAdded(const ChamberMedium& medium);
    void tubeMediumAdded(const ChamberMedium& medium);
    // The medium picked for a side names its state (液氨: a liquefied gas; 蒸汽: a gas), reported
    // just after the medium.
    void stateProposed(bool tube, MediumState state);
    // The own media file was read (or found missing or set aside).
    void ownMediaLoaded();
    // A write of the own media file failed: the reason.
    void ownMediaSaveFailed(const QString& reason);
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
    // Picks row `row`, or adds it to the shell side's media when `add`.
    void PickRow(int row, bool add);
    void LoadOwnMedia();
    void RefreshSearch();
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
    COwnMediaDlg* m_pOwnDlg = nullptr;
    // Shared with the rows' model, which names a row's medium by its place in this list.
    std::shared_ptr<const std::vector<OwnMedium>> m_own =
        std::make_shared<const std::vector<OwnMedium>>();
    bool m_ownLoaded = false;
    // The hazard class listed, none while the list shows a search or a prompt.
    std::optional<MediumClass> m_shownClass;
    bool m_shiftDoubleClick = false; // the double-click being handled came with Shift
    QString m_ownMessage;
    QString m_ownPath;
    // Writes the file one change after another, in order, off the window's thread.
    QThreadPool m_ownWriter;
};
