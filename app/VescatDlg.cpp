#include "app/VescatDlg.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>

#include "banner/BannerWorker.h"
#include "chart/Chart.h"
#include "classify/Category.h"
#include "classify/NumberText.h"
#include "media/Jiezhi.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"
#include "platform/Shell.h"
#include "platform/WindowDrag.h"

namespace {

QString Q(const std::u16string& s)
{
    return QString::fromStdU16String(s);
}

const char16_t* const kTabTexts[5] = {
    u"    壳体    ", u"    管箱    ", u"   换热管   ", u"  尾部弯管  ", u"    关于    ",
};

} // namespace

CVescatDlg::CVescatDlg() : CDialog(102), m_hIcon(QStringLiteral(":/images/128.png"))
{
    Create(nullptr);
}

CVescatDlg::~CVescatDlg() = default;

bool CVescatDlg::OnInitDialog()
{
    setWindowIcon(m_hIcon);

    m_pJiezhi = new CJiezhi;
    m_pJiezhi->Create(this);
    ShowWindow(m_pJiezhi, ShowCmd::Hide);

    m_pTab = Item<QTabWidget>(1039);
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
    for (CVolumePage* page : {static_cast<CVolumePage*>(&m_tab1), static_cast<CVolumePage*>(&m_tab2),
                              static_cast<CVolumePage*>(&m_tab3), static_cast<CVolumePage*>(&m_tab4)})
        connect(page, &CVolumePage::chartRequested, this, &CVescatDlg::OpenChart);
    connect(m_pTab, &QTabWidget::currentChanged, this, &CVescatDlg::OnTabChanged);

    connect(Item<QRadioButton>(1001), &QRadioButton::clicked, this, &CVescatDlg::RecalcCategories);
    connect(Item<QRadioButton>(1002), &QRadioButton::clicked, this, &CVescatDlg::RecalcCategories);
    connect(Item<QLineEdit>(1004), &QLineEdit::textChanged, this, [this] { OnPressureChanged(1004); });
    connect(Item<QLineEdit>(1013), &QLineEdit::textChanged, this, [this] { OnPressureChanged(1013); });
    connect(Item<QLineEdit>(1005), &QLineEdit::textChanged, this, &CVescatDlg::RecalcCategories);
    connect(Item<QLineEdit>(1014), &QLineEdit::textChanged, this, &CVescatDlg::RecalcCategories);
    connect(Item<QPushButton>(1025), &QPushButton::clicked, this, &CVescatDlg::OnTogglePanel);
    connect(Item<QPushButton>(1022), &QPushButton::clicked, this, &CVescatDlg::OnAccumulate);
    connect(Item<QPushButton>(1), &QPushButton::clicked, this, &CVescatDlg::OnCalculate);
    connect(Item<QPushButton>(1023), &QPushButton::clicked, this, &CVescatDlg::OpenChart);
    connect(Item<CPicture>(1032), &CPicture::clicked, this, [] { OpenWebAddress(MakerSiteAddress()); });

    m_banner.Create(this);
    ShowWindow(&m_banner, ShowCmd::Hide);

    StartBannerRefresh();
    return true;
}

int CVescatDlg::GetVesselCategory(double p, double v)
{
    int group = 0;
    if (IsDlgButtonChecked(1001))
        group = 1;
    else if (IsDlgButtonChecked(1002))
        group = 2;
    else
        return kNoGroup;
    m_nGroup = group;
    return VesselCategory(group, p, v);
}

void CVescatDlg::RecalcCategories()
{
    const double shellP = GetDlgItemNumber(1004);
    const double shellV = GetDlgItemNumber(1005);
    SetDlgItemText(1007, Q(FormatProduct(shellP * shellV)));
    const int shell = GetVesselCategory(shellP, shellV);
    m_dShellV = shellV;
    m_dShellP = shellP;

    const double tubeP = GetDlgItemNumber(1013);
    const double tubeV = GetDlgItemNumber(1014);
    SetDlgItemText(1015, Q(FormatProduct(tubeP * tubeV)));
    const int tube = GetVesselCategory(tubeP, tubeV);
    m_dTubeV = tubeV;
    m_dTubeP = tubeP;

    SetDlgItemText(1006, Q(CategoryLine(shell, tube)));
    UpdateChart();
}

void CVescatDlg::UpdateChart()
{
    if (m_pChart)
        m_pChart->SetChartData({m_dShellV, m_dShellP, m_dTubeV, m_dTubeP, m_nGroup});
}

void CVescatDlg::OnPressureChanged(int id)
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

void CVescatDlg::SetVolumeField(int id, double value, bool blankWhenZero)
{
    SetDlgItemText(id, blankWhenZero && value == 0.0 ? QString() : Q(FormatOneDecimal(value)));
}

double CVescatDlg::ShellParts() const
{
    double sum = 0.0;
    for (int id : {1026, 1027, 1028, 1030, 1029})
        sum += m_tab1.GetDlgItemNumber(id);
    return sum;
}

double CVescatDlg::ChannelParts() const
{
    double sum = 0.0;
    for (int id : {1056, 1057, 1058, 1059})
        sum += m_tab2.GetDlgItemNumber(id);
    return sum;
}

void CVescatDlg::OnCalculate()
{
    double shell = ShellParts();
    shell -= m_tab3.GetDlgItemNumber(1047);
    shell -= m_tab4.GetDlgItemNumber(1026);
    SetVolumeField(1005, shell, true);

    double tube = ChannelParts();
    tube += m_tab3.GetDlgItemNumber(1049);
    tube += m_tab4.GetDlgItemNumber(1027);
    SetVolumeField(1014, tube, true);
}

void CVescatDlg::OnAccumulate()
{
    const double shellNow = GetDlgItemNumber(1005);
    const double tubeNow = GetDlgItemNumber(1014);
    switch (m_nCurPage) {
    case 0:
        SetVolumeField(1005, shellNow + ShellParts(), false);
        break;
    case 1:
        SetVolumeField(1014, tubeNow + ChannelParts(), false);
        break;
    case 2:
        SetVolumeField(1005, shellNow - m_tab3.GetDlgItemNumber(1047), false);
        SetVolumeField(1014, tubeNow + m_tab3.GetDlgItemNumber(1049), false);
        break;
    case 3:
        SetVolumeField(1005, shellNow - m_tab4.GetDlgItemNumber(1026), false);
        SetVolumeField(1014, tubeNow + m_tab4.GetDlgItemNumber(1027), false);
        break;
    default:
        break;
    }
}

void CVescatDlg::OnTabChanged(int index)
{
    m_nCurPage = index;
    if (index == 3) {
        m_tab4.m_strTubeOuterDiameter = m_tab3.GetDlgItemText(1044);
        m_tab4.m_strTubeWallThickness = m_tab3.GetDlgItemText(1045);
    }
}

void CVescatDlg::OnTogglePanel()
{
    if (m_nDockLeft == 0)
        DockMediumPanel();
    if (ShowWindow(m_pJiezhi, ShowCmd::Show))
        ShowWindow(m_pJiezhi, ShowCmd::Hide);
    const QString closed = QString::fromUtf16(u"< 介质");
    SetDlgItemText(1025, GetDlgItemText(1025) == closed ? QString::fromUtf16(u"> 介质") : closed);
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
    if (CListCtrl* list = m_pJiezhi->m_pList) {
        // The list keeps its place under the keyword box and runs down to 6 pixels above the
        // panel's lower edge.
        list->setGeometry(list->x(), list->y(), list->width(), main.height() - list->y() - 6);
    }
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
