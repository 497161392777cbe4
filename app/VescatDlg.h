#pragma once

#include <QIcon>
#include <QPointer>
#include <QStringList>

#include <optional>

#include "app/CaseActions.h"
#include "app/FormChart.h"
#include "app/MediumDock.h"
#include "app/RecordActions.h"
#include "app/RegulationSetting.h"
#include "app/SideMedia.h"
#include "app/VolumeCommands.h"
#include "banner/Banner.h"
#include "cases/FormCase.h"
#include "chart/Chart.h"
#include "classify/Category.h"
#include "classify/Regulation.h"
#include "classify/Vessel.h"
#include "media/MediumLookUp.h"
#include "platform/Dialog.h"
#include "record/DesignRecord.h"
#include "volumes/Tab1.h"
#include "volumes/Tab2.h"
#include "volumes/Tab3.h"
#include "volumes/Tab4.h"
#include "volumes/Tab5.h"

class CJiezhi;
class CListWindow;
class QPagedPaintDevice;
class QTabWidget;

// The main window: the classification form, the five volume pages, and the owner of the
// medium panel, the chart and the banner. It wires the form's controls to the parts that do the
// work (app/FormFields, VolumeCommands, MediumDock, FormChart, RecordActions, CaseActions,
// SideMedia, FormVerdict). Constructed, it is initialised and ready to show.
class CVescatDlg : public CDialog
{
    Q_OBJECT
public:
    CVescatDlg();
    ~CVescatDlg() override;

    // Hands the kept values to the chart, if it exists, and repaints it.
    void UpdateChart();
    // Creates the chart on first use, refreshes it and shows it.
    void OpenChart();
    // Places the medium panel against the window's left edge, as tall as the window.
    void DockMediumPanel();

    void OnCalculate();
    void OnAccumulate();
    // Puts both volume fields back as they were before the last Calculate or Accumulate that
    // changed them; several steps deep. Ctrl+Z where the focused field has nothing to undo.
    void UndoVolumes();
    // What the last command wrote, in full (the note line shows as much as fits).
    QString LastCommandNote() const { return m_strNote; }

    // The medium panel, created on first use, docked and hidden.
    CJiezhi* MediumPanel();
    // The chart window; none before it was first opened.
    CChart* Chart() const;
    CBanner* Banner() { return &m_banner; }
    CDialog* Page(int index) const { return m_pPages[index]; }
    int CurrentPage() const { return m_nCurPage; }
    MediumGroup RecordedGroup() const { return m_eGroup; }

    // The edition the categories follow: the one of the edition selector, kept across starts.
    Regulation CurrentRegulation() const { return m_eRegulation; }
    // Chooses the edition by program and recomputes at once; unlike a pick in the selector it
    // does not become the kept setting.
    void SetRegulation(Regulation regulation);
    // Both sides as the last recomputation classified them; nothing classified before the first.
    ClassifiedChamber ShellResult() const { return m_shell; }
    ClassifiedChamber TubeResult() const { return m_tube; }
    // The category of the vessel as a whole from both sides (WholeVesselCategory).
    int WholeVesselCode() const;

    // The vessel the form shows: its identity, the edition, and the shell side and the tube side
    // as two chambers with their groups, media, values (and the texts they were typed as) and
    // scope diameters. Everything the form classifies and records comes from it.
    Vessel CurrentVessel() const;
    // Classifies one side with `group` under the current edition (ClassifyChamber), its scope
    // tested with the highest working pressure where one is given. While the tube side has a
    // group of its own, a side without a group and without values has nothing to classify.
    ClassifiedChamber GetVesselCategory(MediumGroup group, double p, double v,
                                        double innerDiameterMm,
                                        double pWorking = kWorkingPressureNotGiven) const;
    // Puts a vessel into the form in place of what it held: the pages are cleared, the first two
    // chambers become the shell and the tube side (a tube side of the shell's group as 同壳程),
    // each scope diameter goes into the first diameter field of its page, whose heads are set to
    // 无: 计算 keeps the vessel's volume until a length is filled.
    void LoadVessel(const Vessel& vessel);
    // The vessel's identity for the record's header: 项目, 位号, 设备名称, 设计, 校核, 日期.
    VesselIdentity Identity() const { return m_identity; }
    void SetIdentity(const VesselIdentity& identity) { m_identity = identity; }
    // 项目信息… (Ctrl+I): the identity in a small dialog.
    void OnEditIdentity();

    // The form as a case: the vessel, the tube-side selector, every page's inputs as typed and
    // the tab shown.
    FormCase CurrentCase() const;
    // Puts a case into the form in place of what it held; the undo steps of the form before go.
    void LoadCase(const FormCase& formCase);
    // Writes the form to a case file (.vescat) and makes it the form's file; shows nothing and
    // says whether it worked (CaseError says why not).
    bool SaveCase(const QString& path);
    // Reads a case file into the form; a file that cannot be read as a case leaves the form as
    // it was. Shows nothing and says whether it worked (CaseError says why not).
    bool OpenCase(const QString& path);
    // Reads the case at `path` off the window's thread into the form, or tells why not, as 打开…
    // does after its file chooser.
    void OpenCaseInBackground(const QString& path);
    QString CaseError() const { return m_pCases->LastError(); }
    // The file the form was last saved to or opened from; empty for none. Its name is in the
    // title.
    QString CasePath() const { return m_pCases->Path(); }
    // A short text that changes with everything the user can type or choose before the pages
    // are shown: the main form's fields, groups, selector and the tab.
    QString FormFingerprint() const;
    // 新建 (Ctrl+N): an empty form under the same edition; one Ctrl+Z brings the old one back.
    void NewCase();
    // The form as a kept session left it, with the case file it had; the cursor goes to the
    // shell pressure. `equalsFile`: the case file holds this very form (else the form is marked
    // as changed).
    void RestoreCase(const FormCase& formCase, const QString& casePath, bool equalsFile = false);
    // Whether the form differs from its file, or, without a file, from an empty form; the title
    // carries the mark.
    bool IsFormChanged() const { return isWindowModified(); }
    // Before the form is replaced or closed: asks 保存 / 不保存 / 取消 over `over` when it has
    // changes, and saves for 保存. True when the form may go: unchanged, saved, or 不保存.
    // `closing`: the question is asked as the window closes.
    bool AskToKeepChanges(QWidget* over, bool closing = false);
    // A line for the strip's note, where the last command's note goes.
    void ShowNote(const QString& note) { SetNote(note); }

    // The medium picked in the medium panel, kept until the group is chosen by hand.
    std::optional<ChamberMedium> PickedMediumInfo() const { return m_media.Shell(); }
    // The tube side's own medium (the panel's 设为管程介质), kept until the tube-side selector is
    // changed by hand to another group or to 同壳程.
    std::optional<ChamberMedium> TubeMediumInfo() const { return m_media.Tube(); }
    // The tube side's group as its selector gives it: none while it says 同壳程.
    MediumGroup TubeSelectorGroup() const;

    // The design record of the form as it stands now.
    DesignRecord Record() const;
    QString RecordText() const;
    // The record as text, HTML and the chart's picture on the clipboard (复制).
    void CopyRecord() const;
    // Writes the record's PDF to `path`, whole or not at all, and says whether it did; shows
    // nothing. Blocks until the file is written: for tools and tests; the button writes off the
    // window's thread.
    bool ExportRecordPdf(const QString& path);
    // Paints the record on the printer's pages, as the PDF has them.
    void PrintRecord(QPagedPaintDevice& printer) const;
    // 导出PDF… (Ctrl+Shift+S): asks for the file, then writes it and tells of a failure.
    void OnExportPdf();
    // 打印… (Ctrl+P): the system's print dialog, then the record on the chosen printer.
    void OnPrint();
    // 一览表 (Ctrl+L): the equipment list window, made on first use; Ctrl+Shift+L adds the form's
    // vessel to it.
    CListWindow* OpenEquipmentList();
    void AddVesselToList();

signals:
    // At the end of every recomputation of the categories.
    void classificationChanged();
    // The window is closing (Esc, its ✕, the end of the session): the form is still whole.
    void closing();
    // Something the user can type or choose may have changed.
    void formEdited();

protected:
    bool OnInitDialog() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // Classifies the form's vessel (CurrentVessel, ClassifyVessel), writes both p·V fields, the
    // category line with its tooltip and the whole-vessel field, keeps the results for the chart
    // and refreshes it.
    void RecalcCategories();
    // A pick in the edition selector, by the user or by program.
    void OnEditionChanged(int index);
    // The medium panel's pick: the group's radio button set by program, then one recomputation.
    void OnGroupPicked(MediumGroup group);
    void OnPressureChanged(MainForm id);
    void OnTabChanged(int index);
    void OnTubeSizeChanged();
    void StepPage(int by);
    // The medium panel, just made, to the form's handling of its picks.
    void ConnectMediumPanel(CJiezhi* panel);
    // p·V into its field, marked when it is infinite or no number.
    void ShowProduct(MainForm id, const Chamber& side);
    // A working pressure field's mark: its reading's, or that it exceeds the design pressure.
    void MarkWorkingPressure(MainForm id, const Chamber& chamber);
    void SetNote(const QString& note);
    // Each side's VolumeDisagreement with its pages, the shell side first.
    QStringList VolumeChecks() const;
    void ClearPages();
    void ShowCaseName(const QString& path);
    // The form as it stands is what its file holds (or, without a file, the empty form).
    void MarkSaved();
    void MarkSaved(CaseBaseline saved);
    // The title's mark, then formEdited.
    void CheckChanged();
    // The form's menu of the case file and the identity, with their keys.
    void AddCaseMenu();
    void OnMediumPicked(const ChamberMedium& medium);
    // The panel's 设为管程介质: the tube-side selector takes the medium's group.
    void OnTubeMediumPicked(const ChamberMedium& medium);
    // The panel's additions to a side's mixture: the side's group becomes the highest.
    void OnMediumAdded(const ChamberMedium& medium);
    void OnTubeMediumAdded(const ChamberMedium& medium);
    void OnStateProposed(bool tube, MediumState state);
    void ForgetProposedState(bool tube);
    // The user's own pick in the tube-side selector.
    void OnTubeSelectorActivated();
    void OnGroupChosenByHand();
    void ShowPickedMedium();

    QIcon m_hIcon;
    CMediumDock* m_pDock = nullptr;
    QTabWidget* m_pTab = nullptr;
    CDialog* m_pPages[5] = {};
    CTab1 m_tab1;
    CTab2 m_tab2;
    CTab3 m_tab3;
    CTab4 m_tab4;
    CTab5 m_tab5;
    int m_nCurPage = 0;
    CFormChart* m_pFormChart = nullptr;
    // Before the first recomputation both sides read as empty fields without a group do.
    ClassifiedChamber m_shell = UnclassifiedChamber();
    ClassifiedChamber m_tube = UnclassifiedChamber();
    MediumGroup m_eGroup = MediumGroup::None;
    Regulation m_eRegulation = Regulation::R0004_2009;
    CRegulationSetting m_regulationSetting;
    CSideMedia m_media;
    // The index a side's state selector was set to from a picked medium's name (液氨: 液化气体),
    // while it holds it; a choice of the user's own is never taken back.
    std::optional<int> m_shellStateProposed;
    std::optional<int> m_tubeStateProposed;
    VesselIdentity m_identity;
    CRecordActions* m_pRecordActions = nullptr;
    CCaseActions* m_pCases = nullptr;
    // Above zero while a vessel or a case is being put into the form.
    int m_nLoading = 0;
    // While a restore puts the form in: its changes are looked at once, when it is all in.
    bool m_bChangesHeld = false;
    QPointer<CListWindow> m_pList;
    CBanner m_banner;
    // 计算, 累加 and Ctrl+Z of the volume fields.
    CVolumeCommands* m_pVolumes = nullptr;
    QString m_strNote;
    // The CaseState of the form's file as the form last matched it, and, for a form without a
    // file, of the empty form in any edition.
    CaseBaseline m_saved;
    // None until the window is built.
    std::optional<CaseBaseline> m_empty;
};
