#include "app/VescatDlg.h"

#include <QComboBox>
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
#include "platform/Text.h"
#include "platform/WindowDrag.h"

namespace {

const char16_t* const kTabTexts[5] = {
    u"    壳体    ", u"    管箱    ", u"   换热管   ", u"  尾部弯管  ", u"    关于    ",
};

constexpr Regulation kRegulations[] = {Regulation::R0004_2009, Regulation::TSG21_2016};

// One side's line of the category tooltip: its category as the line shows it, its pressure grade,
// the test that decided and, where the diameter could not be checked, that it was not; empty for
// a side without a category. The category comes again because the line is narrow and two 类外
// do not fit it.
QString SideExplanation(const char16_t* side, const SideResult& r)
{
    const CategoryDecision& d = r.decision;
    if (d.code < kOutside)
        return {};
    QStringList parts;
    for (const std::u16string& part : {PressureGradeName(r.p), d.test, d.diameterNote})
        if (!part.empty())
            parts << Q(part);
    return Q(side) + QLatin1Char(':') + Q(CategoryLabel(d.code)) + Q(u" — ") + parts.join(Q(u"；"));
}

} // namespace

CVescatDlg::CVescatDlg() : CDialog(kTemplateOf<MainForm>), m_hIcon(QStringLiteral(":/images/128.png"))
{
    Create(nullptr);
}

CVescatDlg::~CVescatDlg() = default;

bool CVescatDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral(VESCAT_TITLE));
    setWindowIcon(m_hIcon);

    m_pJiezhi = new CJiezhi;
    m_pJiezhi->Create(this);
    ShowWindow(m_pJiezhi, ShowCmd::Hide);
    connect(m_pJiezhi, &CJiezhi::groupPicked, this, &CVescatDlg::OnGroupPicked);

    m_pTab = Item<QTabWidget>(MainForm::VolumeTabs);
    CDialog* pages[5] = {&m_tab1, &m_tab2, &m_tab3, &m_tab4, &m_tab5};
    for (int i = 0; i < 5; ++i) {
        pages[i]->Create(m_pTab);
        m_pTab->addTab(pages[i], QString::fromUtf16(kTabTexts[i]));
        m_pPages[i] = pages[i];
    }
    m_pTab->setCurrentIndex(0);
    // The blanks in the tab texts already space the tabs; the style's own padding would push
    // the fifth tab off the bar.
    m_pTab->tabBar()->setUsesScrollButtons(false);
    m_pTab->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 0px; }"));
    for (CDialog* page : m_pPages) {
        if (auto* volumes = qobject_cast<CVolumePage*>(page))
            connect(volumes, &CVolumePage::chartRequested, this, &CVescatDlg::OpenChart);
    }
    connect(m_pTab, &QTabWidget::currentChanged, this, &CVescatDlg::OnTabChanged);

    // The kept edition is in the selector before anything listens to it.
    auto* edition = Item<QComboBox>(MainForm::Edition);
    m_eRegulation = m_regulationSetting.Load();
    SetDlgItemText(MainForm::Edition, Q(RegulationName(m_eRegulation)));
    connect(edition, &QComboBox::currentIndexChanged, this, &CVescatDlg::OnEditionChanged);
    // Only the user's own pick becomes the setting.
    connect(edition, &QComboBox::activated, this, [this] { m_regulationSetting.Save(m_eRegulation); });
    connect(&m_tab1, &CVolumePage::scopeDiameterChanged, this, &CVescatDlg::RecalcCategories);
    connect(&m_tab2, &CVolumePage::scopeDiameterChanged, this, &CVescatDlg::RecalcCategories);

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

    StartBannerRefresh();
    return true;
}

SideResult CVescatDlg::GetVesselCategory(double p, double v, double innerDiameterMm)
{
    // The radio buttons are the truth; the group recorded is what the chart draws.
    SideResult r;
    r.p = p;
    r.v = v;
    r.innerDiameterMm = innerDiameterMm;
    if (IsDlgButtonChecked(MainForm::FirstGroup))
        r.group = MediumGroup::First;
    else if (IsDlgButtonChecked(MainForm::SecondGroup))
        r.group = MediumGroup::Second;
    if (IsChosen(r.group))
        m_eGroup = r.group;
    r.decision = DecideCategory(m_eRegulation, r.group, p, v, innerDiameterMm);
    return r;
}

void CVescatDlg::RecalcCategories()
{
    const double shellP = GetDlgItemNumber(MainForm::ShellPressure);
    const double shellV = GetDlgItemNumber(MainForm::ShellVolume);
    SetDlgItemText(MainForm::ShellPV, Q(FormatProduct(shellP * shellV)));
    m_shell = GetVesselCategory(shellP, shellV, m_tab1.ScopeInnerDiameter());

    const double tubeP = GetDlgItemNumber(MainForm::TubePressure);
    const double tubeV = GetDlgItemNumber(MainForm::TubeVolume);
    SetDlgItemText(MainForm::TubePV, Q(FormatProduct(tubeP * tubeV)));
    m_tube = GetVesselCategory(tubeP, tubeV, m_tab2.ScopeInnerDiameter());

    const int shell = m_shell.decision.code;
    const int tube = m_tube.decision.code;
    SetDlgItemText(MainForm::CategoryLine, Q(CategoryLine(shell, tube)));
    QStringList explanation;
    for (const QString& line : {SideExplanation(u"壳程", m_shell), SideExplanation(u"管程", m_tube)})
        if (!line.isEmpty())
            explanation << line;
    if (!explanation.isEmpty())
        explanation.prepend(Q(RegulationName(m_eRegulation)));
    // Written only when they change: most keystrokes leave both as they were, and a field's
    // text costs a new layout.
    const QString tip = explanation.join(QLatin1Char('\n'));
    QWidget* line = GetDlgItem(MainForm::CategoryLine);
    if (line->toolTip() != tip)
        line->setToolTip(tip);
    const int whole = WholeVesselCode();
    const QString wholeText = whole >= kOutside ? Q(u"整台: " + CategoryLabel(whole)) : QString();
    if (GetDlgItemText(MainForm::WholeVessel) != wholeText)
        SetDlgItemText(MainForm::WholeVessel, wholeText);
    UpdateChart();
    emit classificationChanged();
}

int CVescatDlg::WholeVesselCode() const
{
    return WholeVesselCategory(m_shell.decision.code, m_tube.decision.code);
}

void CVescatDlg::SetRegulation(Regulation regulation)
{
    SetDlgItemText(MainForm::Edition, Q(RegulationName(regulation)));
}

void CVescatDlg::OnEditionChanged(int index)
{
    const QString name = Item<QComboBox>(MainForm::Edition)->itemText(index);
    for (Regulation r : kRegulations)
        if (name == Q(RegulationName(r)))
            m_eRegulation = r;
    RecalcCategories();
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
        m_pChart->SetChartData({m_shell.v, m_shell.p, m_tube.v, m_tube.p, m_eGroup, m_eRegulation});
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

void CVescatDlg::OnTogglePanel()
{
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
