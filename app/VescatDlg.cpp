#include "app/VescatDlg.h"

#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>
#include <QtConcurrent/QtConcurrentRun>

#include <initializer_list>
#include <iterator>

#include "VescatVersion.h"
#include "app/RecordPages.h"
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

// The text of the page field a scope diameter was read from, as the page shows it.
template <ControlName Ids> QString DiameterFieldText(const CDialog& page, double d, std::initializer_list<Ids> fields)
{
    if (!(d > 0))
        return QString();
    for (Ids id : fields) {
        if (page.GetDlgItemNumber(id) == d)
            return page.GetDlgItemText(id).trimmed();
    }
    return Q(TrimTrailingZeros(FormatFixed(d, 6)));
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
    connect(m_pJiezhi, &CJiezhi::mediumPicked, this, &CVescatDlg::OnMediumPicked);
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

    connect(Item<QRadioButton>(MainForm::FirstGroup), &QRadioButton::clicked, this, &CVescatDlg::RecalcCategories);
    connect(Item<QRadioButton>(MainForm::SecondGroup), &QRadioButton::clicked, this, &CVescatDlg::RecalcCategories);
    // A group chosen by hand no longer comes from the medium picked in the panel.
    for (MainForm id : {MainForm::FirstGroup, MainForm::SecondGroup})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this, &CVescatDlg::ForgetPickedMedium);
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

    // The design record. Ctrl+C stays with the text fields: 复制 has no key of its own.
    connect(Item<QPushButton>(MainForm::CopyRecord), &QPushButton::clicked, this, &CVescatDlg::CopyRecord);
    connect(Item<QPushButton>(MainForm::ExportPdf), &QPushButton::clicked, this, &CVescatDlg::OnExportPdf);
    connect(Item<QPushButton>(MainForm::PrintRecord), &QPushButton::clicked, this, &CVescatDlg::OnPrint);
    const QKeySequence exportKey(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    const QKeySequence printKey(Qt::CTRL | Qt::Key_P);
    connect(new QShortcut(exportKey, this), &QShortcut::activated, this, &CVescatDlg::OnExportPdf);
    connect(new QShortcut(printKey, this), &QShortcut::activated, this, &CVescatDlg::OnPrint);
    GetDlgItem(MainForm::CopyRecord)->setToolTip(QString::fromUtf16(u"判定记录复制到剪贴板：文字、表格和划类图"));
    GetDlgItem(MainForm::ExportPdf)->setToolTip(QString::fromUtf16(u"判定记录导出为 PDF 文件 (%1)")
                                                     .arg(exportKey.toString(QKeySequence::NativeText)));
    GetDlgItem(MainForm::PrintRecord)->setToolTip(QString::fromUtf16(u"打印判定记录 (%1)")
                                                       .arg(printKey.toString(QKeySequence::NativeText)));

    // The banner takes the picture strip's place once it has something to show.
    connect(&m_banner, &CBanner::shown, this,
            [this] { ShowWindow(GetDlgItem(MainForm::PictureStrip), ShowCmd::Hide); });
    m_banner.Create(this);
    ShowWindow(&m_banner, ShowCmd::Hide);

    StartBannerRefresh();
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
    emit classificationChanged();
}

void CVescatDlg::OnGroupPicked(MediumGroup group)
{
    // A message row gives no group and names no medium.
    if (m_pickedMedium && m_pickedMedium->group != group)
        m_pickedMedium.reset();
    ShowPickedMedium();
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

MediumGroup CVescatDlg::CheckedGroup() const
{
    if (IsDlgButtonChecked(MainForm::FirstGroup))
        return MediumGroup::First;
    if (IsDlgButtonChecked(MainForm::SecondGroup))
        return MediumGroup::Second;
    return MediumGroup::None;
}

void CVescatDlg::OnMediumPicked(const PickedMedium& medium)
{
    m_pickedMedium = medium;
    ShowPickedMedium();
}

void CVescatDlg::ForgetPickedMedium()
{
    m_pickedMedium.reset();
    ShowPickedMedium();
}

void CVescatDlg::ShowPickedMedium()
{
    const QString text = m_pickedMedium ? QString::fromUtf16(u"介质: ") + Q(PickedMediumText(*m_pickedMedium)) : QString();
    SetDlgItemText(MainForm::PickedMedium, text);
    GetDlgItem(MainForm::PickedMedium)->setToolTip(text);
}

DesignRecord CVescatDlg::Record() const
{
    const auto side = [this](const char16_t* name, MainForm pressure, MainForm volume, MainForm product,
                             SideResult result, QString diameter) {
        return RecordSide{QString::fromUtf16(name), GetDlgItemText(pressure).trimmed(), GetDlgItemText(volume).trimmed(),
                          GetDlgItemText(product).trimmed(), std::move(diameter), std::move(result)};
    };
    const SideResult shell = ShellResult();
    const SideResult tube = TubeResult();

    RecordInputs in;
    in.when = QDateTime::currentDateTime();
    in.program = QStringLiteral(VESCAT_TITLE);
    in.regulation = CurrentRegulation();
    in.group = CheckedGroup();
    in.medium = m_pickedMedium;
    in.shell = side(u"壳程", MainForm::ShellPressure, MainForm::ShellVolume, MainForm::ShellPV, shell,
                    DiameterFieldText(m_tab1, shell.innerDiameterMm,
                                      {ShellPage::Cylinder1Diameter, ShellPage::Cylinder2Diameter}));
    in.tube = side(u"管程", MainForm::TubePressure, MainForm::TubeVolume, MainForm::TubePV, tube,
                   DiameterFieldText(m_tab2, tube.innerDiameterMm, {ChannelPage::Box1Diameter, ChannelPage::Box2Diameter}));
    in.wholeVesselCode = WholeVesselCode();
    for (int i = 0; i < static_cast<int>(std::size(m_pPages)); ++i) {
        if (const auto* volumes = qobject_cast<const CVolumePage*>(m_pPages[i])) {
            const QList<RecordLine> lines = volumes->RecordLines();
            if (!lines.isEmpty())
                in.pages.append({QString::fromUtf16(kTabTexts[i]).trimmed(), lines});
        }
    }
    return MakeDesignRecord(in);
}

QString CVescatDlg::RecordText() const
{
    return RecordPlainText(Record());
}

void CVescatDlg::CopyRecord() const
{
    const DesignRecord record = Record();
    auto* mime = new QMimeData;
    mime->setText(RecordPlainText(record));
    mime->setHtml(RecordHtml(record));
    mime->setImageData(RecordChartImage(record));
    QGuiApplication::clipboard()->setMimeData(mime);
}

bool CVescatDlg::ExportRecordPdf(const QString& path)
{
    return SaveWhole(path, RecordPdf(Record())).isEmpty();
}

void CVescatDlg::PrintRecord(QPrinter& printer) const
{
    PaintRecordPages(printer, Record());
}

void CVescatDlg::OnExportPdf()
{
    const QString name = QString::fromUtf16(u"压力容器类别判定_%1.pdf")
                             .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    QString folder = m_strRecordFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(this, QString::fromUtf16(u"导出PDF"), folder, QString::fromUtf16(u"PDF 文件 (*.pdf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    m_strRecordFolder = QFileInfo(path).absolutePath();

    // Composed here, written by a worker: a slow or stuck disk must not freeze the window.
    const QByteArray pdf = RecordPdf(Record());
    auto* watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcher<QString>::finished, this, [this, watcher, path] {
        const QString reason = watcher->result();
        watcher->deleteLater();
        if (!reason.isEmpty())
            ShowExportFailure(path, reason);
    });
    watcher->setFuture(QtConcurrent::run(SaveWhole, path, pdf));
}

void CVescatDlg::ShowExportFailure(const QString& path, const QString& reason)
{
    QString text = QString::fromUtf16(u"PDF 文件未能写出：\n%1\n\n原因：%2")
                       .arg(QDir::toNativeSeparators(path), reason);
    if (QFileInfo::exists(path))
        text += QString::fromUtf16(u"\n\n原有的同名文件保持原样。");
    QMessageBox::warning(this, QString::fromUtf16(u"导出PDF"), text);
}

void CVescatDlg::OnPrint()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(RecordPageLayout());
    printer.setDocName(Q(kRecordTitle));
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(QString::fromUtf16(u"打印"));
    if (dialog.exec() == QDialog::Accepted)
        PrintRecord(printer);
}
