#include "app/VescatDlg.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include <iterator>

#include "VescatVersion.h"
#include "banner/BannerWorker.h"
#include "chart/Chart.h"
#include "classify/Category.h"
#include "classify/NumberText.h"
#include "media/Jiezhi.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"
#include "platform/Shell.h"
#include "platform/Startup.h"
#include "platform/Text.h"
#include "platform/WindowDrag.h"

namespace {

const char16_t* const kTabTexts[5] = {
    u"    壳体    ", u"    管箱    ", u"   换热管   ", u"  尾部弯管  ", u"    关于    ",
};

} // namespace

CVescatDlg::CVescatDlg() : CDialog(kTemplateOf<MainForm>), m_hIcon(LoadResourceImage(QStringLiteral("128")))
{
    Create(nullptr);
}

CVescatDlg::~CVescatDlg() = default;

bool CVescatDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral(VESCAT_TITLE));
    setWindowIcon(m_hIcon);

    m_pTab = Item<QTabWidget>(MainForm::VolumeTabs);
    CDialog* pages[5] = {&m_tab1, &m_tab2, &m_tab3, &m_tab4, &m_tab5};
    for (int i = 0; i < 5; ++i) {
        // A page's controls are built when it is first shown or asked about.
        pages[i]->Create(m_pTab, CDialog::Controls::WhenNeeded);
        m_pTab->addTab(pages[i], QString::fromUtf16(kTabTexts[i]));
        m_pPages[i] = pages[i];
    }
    m_pTab->setCurrentIndex(0);
    // The blanks in the tab texts already space the tabs; the style's own padding would push
    // the fifth tab off the bar. Set on the bar alone, not on the tab control, where the style
    // sheet would also reach every control of the five pages.
    m_pTab->tabBar()->setUsesScrollButtons(false);
    m_pTab->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 0px; }"));
    for (CDialog* page : m_pPages) {
        if (auto* volumes = qobject_cast<CVolumePage*>(page))
            connect(volumes, &CVolumePage::chartRequested, this, &CVescatDlg::OpenChart);
    }
    connect(m_pTab, &QTabWidget::currentChanged, this, &CVescatDlg::OnTabChanged);

    connect(Item<QRadioButton>(MainForm::FirstGroup), &QRadioButton::clicked, this, &CVescatDlg::RecalcCategories);
    connect(Item<QRadioButton>(MainForm::SecondGroup), &QRadioButton::clicked, this, &CVescatDlg::RecalcCategories);
    connect(Item<QLineEdit>(MainForm::ShellPressure), &QLineEdit::textChanged, this,
            [this] { OnPressureChanged(MainForm::ShellPressure); });
    connect(Item<QLineEdit>(MainForm::TubePressure), &QLineEdit::textChanged, this,
            [this] { OnPressureChanged(MainForm::TubePressure); });
    connect(Item<QLineEdit>(MainForm::ShellVolume), &QLineEdit::textChanged, this, &CVescatDlg::RecalcCategories);
    connect(Item<QLineEdit>(MainForm::TubeVolume), &QLineEdit::textChanged, this, &CVescatDlg::RecalcCategories);
    connect(Item<QPushButton>(MainForm::MediumToggle), &QPushButton::clicked, this, &CVescatDlg::OnTogglePanel);
    connect(Item<QPushButton>(MainForm::Accumulate), &QPushButton::clicked, this, &CVescatDlg::OnAccumulate);
    connect(Item<QPushButton>(MainForm::Calculate), &QPushButton::clicked, this, &CVescatDlg::OnCalculate);
    connect(Item<QPushButton>(MainForm::ShowChart), &QPushButton::clicked, this, &CVescatDlg::OpenChart);
    connect(Item<CPicture>(MainForm::PictureStrip), &CPicture::clicked, this,
            [] { OpenWebAddress(MakerSiteAddress()); });

    // The banner takes the picture strip's place once it has something to show.
    connect(&m_banner, &CBanner::shown, this,
            [this] { ShowWindow(GetDlgItem(MainForm::PictureStrip), ShowCmd::Hide); });
    m_banner.Create(this);
    ShowWindow(&m_banner, ShowCmd::Hide);

    // The refresh and its network objects wait until the window has been drawn.
    AfterFirstPaint(this, kBannerRefreshDelay, StartBannerRefresh);
    return true;
}

int CVescatDlg::GetVesselCategory(double p, double v)
{
    // The radio buttons are the truth; the group recorded is what the chart draws.
    MediumGroup group = MediumGroup::None;
    if (IsDlgButtonChecked(MainForm::FirstGroup))
        group = MediumGroup::First;
    else if (IsDlgButtonChecked(MainForm::SecondGroup))
        group = MediumGroup::Second;
    else
        return kNoGroup;
    m_eGroup = group;
    return VesselCategory(group, p, v);
}

void CVescatDlg::RecalcCategories()
{
    const double shellP = GetDlgItemNumber(MainForm::ShellPressure);
    const double shellV = GetDlgItemNumber(MainForm::ShellVolume);
    SetDlgItemText(MainForm::ShellPV, Q(FormatProduct(shellP * shellV)));
    const int shell = GetVesselCategory(shellP, shellV);
    m_dShellV = shellV;
    m_dShellP = shellP;

    const double tubeP = GetDlgItemNumber(MainForm::TubePressure);
    const double tubeV = GetDlgItemNumber(MainForm::TubeVolume);
    SetDlgItemText(MainForm::TubePV, Q(FormatProduct(tubeP * tubeV)));
    const int tube = GetVesselCategory(tubeP, tubeV);
    m_dTubeV = tubeV;
    m_dTubeP = tubeP;

    SetDlgItemText(MainForm::CategoryLine, Q(CategoryLine(shell, tube)));
    UpdateChart();
}

void CVescatDlg::OnGroupPicked(MediumGroup group)
{
    CheckDlgButton(MainForm::FirstGroup, group == MediumGroup::First);
    CheckDlgButton(MainForm::SecondGroup, group == MediumGroup::Second);
    RecalcCategories();
}

void CVescatDlg::UpdateChart()
{
    if (m_pChart)
        m_pChart->SetChartData({m_dShellV, m_dShellP, m_dTubeV, m_dTubeP, m_eGroup});
}

void CVescatDlg::OnPressureChanged(MainForm id)
{
    auto* edit = Item<QLineEdit>(id);
    const QString text = edit->text();
    if (!(FieldNumber(text) < 0.0)) {
        RecalcCategories();
        return;
    }
    // A typed minus sign vanishes: drop the "-" characters after any leading blanks. What is
    // left reads as zero or more, so the write-back's own change notification recomputes once.
    qsizetype start = 0;
    while (start < text.size() && IsWideSpace(text.at(start).unicode()))
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end) == QLatin1Char('-'))
        ++end;
    edit->setText(text.left(start) + text.mid(end));
    edit->setCursorPosition(edit->text().size());
}

void CVescatDlg::SetVolumeField(MainForm id, double value, bool blankWhenZero)
{
    SetDlgItemText(id, blankWhenZero && value == 0.0 ? QString() : Q(FormatOneDecimal(value)));
}

void CVescatDlg::OnCalculate()
{
    // Every volume page's share, in tab order; the shell total can end negative when the
    // tubes displace more than the shell parts hold.
    double shell = 0.0;
    double tube = 0.0;
    for (CDialog* page : m_pPages) {
        if (auto* volumes = qobject_cast<CVolumePage*>(page)) {
            const VolumeContribution c = volumes->Contribution();
            shell += c.shell.value_or(0.0);
            tube += c.tube.value_or(0.0);
        }
    }
    SetVolumeField(MainForm::ShellVolume, shell, true);
    SetVolumeField(MainForm::TubeVolume, tube, true);
}

void CVescatDlg::OnAccumulate()
{
    auto* volumes = qobject_cast<CVolumePage*>(m_pPages[m_nCurPage]);
    if (!volumes)
        return;
    const double shellNow = GetDlgItemNumber(MainForm::ShellVolume);
    const double tubeNow = GetDlgItemNumber(MainForm::TubeVolume);
    const VolumeContribution c = volumes->Contribution();
    if (c.shell)
        SetVolumeField(MainForm::ShellVolume, shellNow + *c.shell, false);
    if (c.tube)
        SetVolumeField(MainForm::TubeVolume, tubeNow + *c.tube, false);
}

void CVescatDlg::OnTabChanged(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(m_pPages)))
        return;
    m_nCurPage = index;
    if (m_pPages[index] == &m_tab4)
        m_tab4.SetTubeSize(m_tab3.OuterDiameterText(), m_tab3.WallThicknessText());
}

CJiezhi* CVescatDlg::EnsureMediumPanel()
{
    if (m_pJiezhi)
        return m_pJiezhi;
    // Built when first asked for rather than at start: nothing of it shows before then.
    m_pJiezhi = new CJiezhi;
    m_pJiezhi->Create(this);
    ShowWindow(m_pJiezhi, ShowCmd::Hide);
    connect(m_pJiezhi, &CJiezhi::groupPicked, this, &CVescatDlg::OnGroupPicked);
    DockMediumPanel();
    return m_pJiezhi;
}

void CVescatDlg::OnTogglePanel()
{
    EnsureMediumPanel();
    if (m_nDockLeft == 0)
        DockMediumPanel();
    if (ShowWindow(m_pJiezhi, ShowCmd::Show))
        ShowWindow(m_pJiezhi, ShowCmd::Hide);
    const QString closed = QString::fromUtf16(u"< 介质");
    SetDlgItemText(MainForm::MediumToggle, GetDlgItemText(MainForm::MediumToggle) == closed ? QString::fromUtf16(u"> 介质") : closed);
}

void CVescatDlg::DockMediumPanel()
{
    if (!m_pJiezhi)
        return;
    const QRect main = frameGeometry();
    m_nDockLeft = main.left();
    m_nDockTop = main.top();
    const int width = m_pJiezhi->frameGeometry().width();
    m_pJiezhi->setGeometry(main.left() - width, main.top(), width, main.height());
    m_pJiezhi->FitListToHeight(main.height());
}

void CVescatDlg::mousePressEvent(QMouseEvent* e)
{
    CDialog::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        BeginWindowDrag(this, this, e);
}

void CVescatDlg::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton)
        OpenChart();
    CDialog::mouseReleaseEvent(e);
}

void CVescatDlg::moveEvent(QMoveEvent* e)
{
    CDialog::moveEvent(e);
    if (m_pJiezhi)
        DockMediumPanel();
}

void CVescatDlg::OpenChart()
{
    if (!m_pChart) {
        m_pChart = new CChart;
        m_pChart->Create(this);
    }
    UpdateChart();
    if (m_pChart->isMinimized()) {
        ShowWindow(m_pChart, ShowCmd::ShowNoActivate);
    } else {
        m_pChart->show();
        m_pChart->raise();
        m_pChart->activateWindow();
    }
}
