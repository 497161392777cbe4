#pragma once

#include <QIcon>
#include <QPointer>

#include "banner/Banner.h"
#include "chart/Chart.h"
#include "classify/Category.h"
#include "platform/Dialog.h"
#include "volumes/Tab1.h"
#include "volumes/Tab2.h"
#include "volumes/Tab3.h"
#include "volumes/Tab4.h"
#include "volumes/Tab5.h"

class CJiezhi;
class QTabWidget;

// The main window: the classification form, the five volume pages, and the owner of the
// medium panel, the chart and the banner. Constructed, it is initialised and ready to show.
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

    // The medium panel, created on first use.
    CJiezhi* MediumPanel() { return EnsureMediumPanel(); }
    CChart* Chart() const { return m_pChart; }
    CBanner* Banner() { return &m_banner; }
    CDialog* Page(int index) const { return m_pPages[index]; }
    int CurrentPage() const { return m_nCurPage; }
    MediumGroup RecordedGroup() const { return m_eGroup; }

protected:
    bool OnInitDialog() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    // Reads both sides' pressure and volume, writes both p·V fields and the category line,
    // keeps the values for the chart and refreshes it.
    void RecalcCategories();
    int GetVesselCategory(double p, double v);
    // The medium panel's pick: the group's radio button set by program, then one recomputation.
    void OnGroupPicked(MediumGroup group);
    void OnPressureChanged(MainForm id);
    void OnTabChanged(int index);
    void OnTogglePanel();
    // Creates the hidden medium panel the first time it is needed, docked and connected.
    CJiezhi* EnsureMediumPanel();
    void SetVolumeField(MainForm id, double value, bool blankWhenZero);

    QIcon m_hIcon;
    CJiezhi* m_pJiezhi = nullptr;
    int m_nDockLeft = 0;
    int m_nDockTop = 0;
    QTabWidget* m_pTab = nullptr;
    CDialog* m_pPages[5] = {};
    CTab1 m_tab1;
    CTab2 m_tab2;
    CTab3 m_tab3;
    CTab4 m_tab4;
    CTab5 m_tab5;
    int m_nCurPage = 0;
    QPointer<CChart> m_pChart;
    double m_dShellV = 0.0;
    double m_dShellP = 0.0;
    double m_dTubeV = 0.0;
    double m_dTubeP = 0.0;
    MediumGroup m_eGroup = MediumGroup::None;
    CBanner m_banner;
};
