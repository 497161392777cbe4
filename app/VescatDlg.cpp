#include "app/VescatDlg.h"

#include "list/ListWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <iterator>
#include <utility>

#include "VescatVersion.h"
#include "app/CommandNote.h"
#include "app/FormFields.h"
#include "app/FormVerdict.h"
#include "app/IdentityDialog.h"
#include "banner/BannerWorker.h"
#include "chart/Chart.h"
#include "classify/Category.h"
#include "classify/DerivedMarks.h"
#include "classify/NumberText.h"
#include "media/Jiezhi.h"
#include "platform/Controls.h"
#include "platform/DialogStyle.h"
#include "platform/FieldText.h"
#include "platform/Startup.h"
#include "platform/Text.h"
#include "platform/WebAddress.h"
#include "platform/WindowDrag.h"
#include "platform/WindowPlace.h"

namespace {

const char16_t* const kTabTexts[5] = {
    u"    壳体    ", u"    管箱    ", u"   换热管   ", u"  尾部弯管  ", u"    关于    ",
};

constexpr Regulation kRegulations[] = {Regulation::R0004_2009, Regulation::TSG21_2016};

struct FormHint
{
    MainForm id;
    const char16_t* hint;
};

const FormHint kInputHints[] = {
    {MainForm::ShellPressure, u"壳程压力 p / MPa"},
    {MainForm::ShellVolume, u"壳程容积 V / L（计算、累加从各页填入）"},
    {MainForm::TubePressure, u"管程压力 p / MPa"},
    {MainForm::TubeVolume, u"管程容积 V / L（计算、累加从各页填入）"},
    {MainForm::ShellWorkingPressure,
     u"壳程最高工作压力 / MPa：按它核对适用范围（≥ 0.1 MPa），划类图仍按壳程压力；"
     u"空着时按壳程压力"},
    {MainForm::TubeWorkingPressure,
     u"管程最高工作压力 / MPa：按它核对适用范围（≥ 0.1 MPa），划类图仍按管程压力；"
     u"空着时按管程压力"},
};

const FormHint kResultHints[] = {
    {MainForm::ShellPV, u"壳程 p·V / MPa·L"},
    {MainForm::TubePV, u"管程 p·V / MPa·L"},
    {MainForm::CategoryLine, u"容器类别：壳程、管程各自按 p、V 和介质组别划分"},
    {MainForm::WholeVessel, u"整台容器类别：壳程、管程两者中较高的类别"},
};

// What the form's commands do, for the user who has not read the notes page.
const FormHint kCommandTips[] = {
    {MainForm::Calculate,
     u"计算 (Enter)：壳体、管箱、换热管、尾部弯管各页容积之和填入壳程、管程容积"
     u"（各页无值的一程保留已填容积）；Ctrl+Z 撤销"},
    {MainForm::Accumulate, u"累加：把当前页的容积加到壳程、管程已有的容积上；Ctrl+Z 撤销"},
    {MainForm::ShowChart, u"查图：打开划类图，标出壳程、管程所在的位置（窗口空白处右击也可）"},
    {MainForm::MediumToggle, u"介质表：按名称或危害程度查找介质，双击设定介质组别"},
    {MainForm::Edition,
     u"法规：按所选版本划类（TSG 21-2016 或 TSG R0004-2009），下次启动仍用此版本"},
};

QString PageName(int index) { return QString::fromUtf16(kTabTexts[index]).trimmed(); }

} // namespace

CVescatDlg::CVescatDlg()
    : CDialog(kTemplateOf<MainForm>), m_hIcon(LoadResourceImage(QStringLiteral("128")))
{
    // The kept edition is read while the window is built, which needs it only at the end.
    m_regulationSetting.BeginLoad();
    Create(nullptr);
}

CVescatDlg::~CVescatDlg()
{
    // The pages leave the tab control one by one as they are destroyed, and each departure
    // selects another page: no page switch may reach a window that is being taken down.
    if (m_pTab)
        m_pTab->disconnect(this);
}

bool CVescatDlg::OnInitDialog()
{
    setWindowTitle(QStringLiteral(VESCAT_TITLE "[*]"));
    setWindowIcon(m_hIcon);

    m_pTab = Item<QTabWidget>(MainForm::VolumeTabs);
    // The blanks in the tab texts already space the tabs; the style's own padding would push
    // the fifth tab off the bar. Set on the bar alone, before the tabs are measured.
    m_pTab->tabBar()->setStyle(DialogControlStyle());
    m_pTab->tabBar()->setUsesScrollButtons(false);
    CDialog* pages[5] = {&m_tab1, &m_tab2, &m_tab3, &m_tab4, &m_tab5};
    for (int i = 0; i < 5; ++i) {
        // A page's controls are built when it is first shown or asked about.
        pages[i]->Create(m_pTab, CDialog::Controls::WhenNeeded);
        m_pTab->addTab(pages[i], QString::fromUtf16(kTabTexts[i]));
        m_pPages[i] = pages[i];
    }
    m_pTab->setCurrentIndex(0);
    m_pFormChart = new CFormChart(
        this, [this] { return FormChartsOf(m_shell, m_tube, m_eGroup, m_eRegulation); });
    m_pDock = new CMediumDock(this, Item<QPushButton>(MainForm::MediumToggle));
    connect(m_pDock, &CMediumDock::created, this, &CVescatDlg::ConnectMediumPanel);
    m_pVolumes = new CVolumeCommands(this, Item<QLineEdit>(MainForm::ShellVolume),
                                     Item<QLineEdit>(MainForm::TubeVolume));
    QList<CVolumeCommands::Page> commandPages;
    for (int i = 0; i < static_cast<int>(std::size(m_pPages)); ++i)
        commandPages.append({PageName(i), qobject_cast<CVolumePage*>(m_pPages[i])});
    m_pVolumes->SetPages(commandPages);
    connect(m_pVolumes, &CVolumeCommands::noted, this, &CVescatDlg::SetNote);
    connect(m_pVolumes, &CVolumeCommands::formUndone, this, [this](const VolumeStep& step) {
        LoadCase(*step.form);
        m_pCases->SetPath(step.casePath);
        m_saved = CaseBaseline(step.savedState);
        CheckChanged();
    });
    for (CDialog* page : m_pPages) {
        if (auto* volumes = qobject_cast<CVolumePage*>(page))
            connect(volumes, &CVolumePage::chartRequested, this, &CVescatDlg::OpenChart);
    }
    connect(m_pTab, &QTabWidget::currentChanged, this, &CVescatDlg::OnTabChanged);
    connect(&m_tab3, &CTab3::tubeSizeChanged, this, &CVescatDlg::OnTubeSizeChanged);
    m_pTab->setTabToolTip(m_pTab->indexOf(&m_tab4), m_tab4.TubeSource());

    // The kept edition is in the selector before anything listens to it.
    auto* edition = Item<QComboBox>(MainForm::Edition);
    const CRegulationSetting::Kept kept = m_regulationSetting.Load();
    m_eRegulation = kept.regulation;
    SetDlgItemText(MainForm::Edition, Q(RegulationName(m_eRegulation)));
    if (!kept.problem.isEmpty())
        SetNote(kept.problem);
    // Said once a run; the pick still holds until the window closes.
    connect(&m_regulationSetting, &CRegulationSetting::saveFailed, this,
            [this, told = false](const QString& reason) mutable {
                if (std::exchange(told, true))
                    return;
                SetNote(QString::fromUtf16(u"法规版本未能保存（%1），本次运行仍用 %2")
                            .arg(reason, Q(RegulationName(m_eRegulation))));
            });
    connect(edition, &QComboBox::currentIndexChanged, this, &CVescatDlg::OnEditionChanged);
    // Only the user's own pick becomes the setting.
    connect(edition, &QComboBox::activated, this,
            [this] { m_regulationSetting.Save(m_eRegulation); });
    // The tube side's medium belongs to one vessel: every start begins with 同壳程.
    auto* tubeMedium = Item<QComboBox>(MainForm::TubeMedium);
    tubeMedium->setToolTip(QString::fromUtf16(u"管程介质组别：同壳程时管程取上方所选组别"));
    connect(tubeMedium, &QComboBox::currentIndexChanged, this, &CVescatDlg::ShowPickedMedium);
    connect(tubeMedium, &QComboBox::currentIndexChanged, this, &CVescatDlg::RecalcCategories);
    connect(tubeMedium, &QComboBox::activated, this, &CVescatDlg::OnTubeSelectorActivated);
    // The medium's state of each side: 未指定 at every start, as the form has always classified.
    for (MainForm id : {MainForm::ShellState, MainForm::TubeState}) {
        auto* state = Item<QComboBox>(id);
        // The choice in full, as a narrow box may cut it.
        const auto tip = [state] {
            state->setToolTip(state->currentText()
                              + QString::fromUtf16(u"\n液化气体属第一组；最高工作温度低于标准沸点的"
                                                   u"液体不在适用范围内"));
        };
        tip();
        connect(state, &QComboBox::currentIndexChanged, this, tip);
        connect(state, &QComboBox::currentIndexChanged, this, &CVescatDlg::RecalcCategories);
        // The user's own choice stands from now on.
        connect(state, &QComboBox::activated, this, [this, id] {
            (id == MainForm::TubeState ? m_tubeStateProposed : m_shellStateProposed).reset();
        });
    }
    connect(&m_tab1, &CVolumePage::scopeDiameterChanged, this, &CVescatDlg::RecalcCategories);
    // The category's tooltip says where a volume is not what the pages add up to.
    for (CDialog* page : m_pPages)
        if (auto* volumes = qobject_cast<CVolumePage*>(page))
            connect(volumes, &CVolumePage::sharesChanged, this, &CVescatDlg::RecalcCategories);
    connect(&m_tab2, &CVolumePage::scopeDiameterChanged, this, &CVescatDlg::RecalcCategories);

    connect(Item<QRadioButton>(MainForm::FirstGroup), &QRadioButton::clicked, this,
            &CVescatDlg::RecalcCategories);
    connect(Item<QRadioButton>(MainForm::SecondGroup), &QRadioButton::clicked, this,
            &CVescatDlg::RecalcCategories);
    // A group chosen by hand no longer comes from the medium picked in the panel.
    for (MainForm id : {MainForm::FirstGroup, MainForm::SecondGroup})
        connect(Item<QRadioButton>(id), &QRadioButton::clicked, this,
                &CVescatDlg::OnGroupChosenByHand);
    connect(Item<QLineEdit>(MainForm::ShellPressure), &QLineEdit::textChanged, this,
            [this] { OnPressureChanged(MainForm::ShellPressure); });
    connect(Item<QLineEdit>(MainForm::TubePressure), &QLineEdit::textChanged, this,
            [this] { OnPressureChanged(MainForm::TubePressure); });
    connect(Item<QLineEdit>(MainForm::ShellVolume), &QLineEdit::textChanged, this,
            &CVescatDlg::RecalcCategories);
    connect(Item<QLineEdit>(MainForm::TubeVolume), &QLineEdit::textChanged, this,
            &CVescatDlg::RecalcCategories);
    // A volume typed by hand no longer holds what Calculate counted.
    for (MainForm id : {MainForm::ShellVolume, MainForm::TubeVolume})
        connect(Item<QLineEdit>(id), &QLineEdit::textEdited, this, [this, id](const QString& text) {
            m_pVolumes->VolumeTyped();
            // The note tells the last change, not a command the typing has overtaken.
            SetNote(
                TypedVolumeNote(id == MainForm::ShellVolume ? u"壳程" : u"管程", text.trimmed()));
        });
    for (const FormHint& h : kInputHints) {
        auto* edit = Item<CEdit>(h.id);
        edit->SetHint(QString::fromUtf16(h.hint));
        edit->WatchNumberText(NumberRule::Decimal);
    }
    // After the reading's own mark, so that the comparison with the design pressure is the
    // last word on the field.
    for (MainForm id : {MainForm::ShellWorkingPressure, MainForm::TubeWorkingPressure})
        connect(Item<QLineEdit>(id), &QLineEdit::textChanged, this, &CVescatDlg::RecalcCategories);
    for (const FormHint& h : kResultHints)
        Item<CEdit>(h.id)->SetHint(QString::fromUtf16(h.hint));
    // Two 类外 do not fit the narrow line in its own face; the tooltip names both sides in full.
    Item<CEdit>(MainForm::CategoryLine)->FitTextToWidth();
    for (const FormHint& h : kCommandTips)
        GetDlgItem(h.id)->setToolTip(QString::fromUtf16(h.hint));
    connect(Item<QPushButton>(MainForm::MediumToggle), &QPushButton::clicked, m_pDock,
            &CMediumDock::Toggle);
    connect(Item<QPushButton>(MainForm::Accumulate), &QPushButton::clicked, this,
            &CVescatDlg::OnAccumulate);
    connect(Item<QPushButton>(MainForm::Calculate), &QPushButton::clicked, this,
            &CVescatDlg::OnCalculate);
    connect(Item<QPushButton>(MainForm::ShowChart), &QPushButton::clicked, this,
            &CVescatDlg::OpenChart);
    connect(Item<CPicture>(MainForm::PictureStrip), &CPicture::clicked, this,
            [] { OpenWebAddress(MakerSiteAddress()); });

    // The design record. Ctrl+C stays with the text fields: 复制 has no key of its own.
    m_pRecordActions = new CRecordActions(this, [this] { return Record(); });
    connect(m_pRecordActions, &CRecordActions::exportNote, this, &CVescatDlg::SetNote);
    connect(Item<QPushButton>(MainForm::CopyRecord), &QPushButton::clicked, this, [this] {
        CopyRecord();
        SetNote(QString::fromUtf16(u"复制: 判定记录已在剪贴板上（文字、表格和划类图）"));
    });
    connect(Item<QPushButton>(MainForm::ExportPdf), &QPushButton::clicked, this,
            &CVescatDlg::OnExportPdf);
    connect(Item<QPushButton>(MainForm::PrintRecord), &QPushButton::clicked, this,
            &CVescatDlg::OnPrint);
    // Ctrl+Shift+S is 另存为, as users expect it; the record's PDF takes Ctrl+E.
    const QKeySequence exportKey(Qt::CTRL | Qt::Key_E);
    const QKeySequence printKey(Qt::CTRL | Qt::Key_P);
    connect(new QShortcut(exportKey, this), &QShortcut::activated, this, &CVescatDlg::OnExportPdf);
    connect(new QShortcut(printKey, this), &QShortcut::activated, this, &CVescatDlg::OnPrint);
    GetDlgItem(MainForm::CopyRecord)
        ->setToolTip(QString::fromUtf16(u"判定记录复制到剪贴板：文字、表格和划类图"));
    GetDlgItem(MainForm::ExportPdf)
        ->setToolTip(QString::fromUtf16(u"判定记录导出为 PDF 文件 (%1)")
                         .arg(exportKey.toString(QKeySequence::NativeText)));
    GetDlgItem(MainForm::PrintRecord)
        ->setToolTip(QString::fromUtf16(u"打印判定记录 (%1)")
                         .arg(printKey.toString(QKeySequence::NativeText)));

    AddCaseMenu();

    // The equipment list: a vessel double-clicked there comes into the form.
    connect(Item<QPushButton>(MainForm::EquipmentList), &QPushButton::clicked, this,
            &CVescatDlg::OpenEquipmentList);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_L), this), &QShortcut::activated, this,
            &CVescatDlg::OpenEquipmentList);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), this),
            &QShortcut::activated, this, &CVescatDlg::AddVesselToList);
    GetDlgItem(MainForm::EquipmentList)
        ->setToolTip(QString::fromUtf16(u"设备一览表：整个装置的设备逐行判定 (Ctrl+L)；"
                                        u"Ctrl+Shift+L 把本窗口的设备加入一览表"));

    // The banner takes the picture strip's place once it has something to show.
    connect(&m_banner, &CBanner::shown, this,
            [this] { ShowWindow(GetDlgItem(MainForm::PictureStrip), ShowCmd::Hide); });
    m_banner.Create(this);
    ShowWindow(&m_banner, ShowCmd::Hide);

    // Ctrl+Z where the focused field has nothing of its own to undo (CEdit leaves it on).
    connect(new QShortcut(QKeySequence::Undo, this), &QShortcut::activated, this,
            &CVescatDlg::UndoVolumes);
    // The pages switch from anywhere in the window; Shift+Tab arrives as Backtab.
    for (const QKeySequence& next :
         {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)})
        connect(new QShortcut(next, this), &QShortcut::activated, this, [this] { StepPage(1); });
    for (const QKeySequence& previous : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                                         QKeySequence(Qt::CTRL | Qt::Key_PageUp)})
        connect(new QShortcut(previous, this), &QShortcut::activated, this,
                [this] { StepPage(-1); });

    // The refresh and its network objects wait until the window has been drawn.
    AfterFirstPaint(this, kBannerRefreshDelay, StartBannerRefresh);

    // What the form's changes are told from: the empty form, and, once there is one, its file.
    m_empty = CaseBaseline(CurrentCase(), true);
    CheckChanged();
    // A key or a click in the form may change a page's input without changing any result.
    qApp->installEventFilter(this);

    // The first keys typed go to the shell pressure.
    GetDlgItem(MainForm::ShellPressure)->setFocus();
    return true;
}

MediumGroup CVescatDlg::TubeSelectorGroup() const { return ::TubeSelectorGroup(*this); }

ClassifiedChamber CVescatDlg::GetVesselCategory(MediumGroup group, double p, double v,
                                                double innerDiameterMm, double pWorking) const
{
    Chamber chamber;
    chamber.group = group;
    chamber.p = p;
    chamber.v = v;
    chamber.innerDiameterMm = innerDiameterMm;
    chamber.pWorking = pWorking;
    // With 同壳程 an empty side without a group still asks for one, as it always has.
    return {chamber, ClassifyChamber(m_eRegulation, chamber, IsChosen(TubeSelectorGroup()))};
}

Vessel CVescatDlg::CurrentVessel() const
{
    FormSides form = ReadFormSides(*this, m_tab1, m_tab2);
    form.shell.media = m_media.ShellMedia();
    form.tube.media = m_media.TubeMedia();
    return VesselOfForm(form, m_identity, m_eRegulation);
}

void CVescatDlg::done(int result)
{
    // An export or a save under way is waited for a short while, so that a failure is told over
    // the form.
    m_pRecordActions->FinishBeforeClose();
    m_pCases->FinishBeforeClose();
    // The list goes with the window; a form without a file is kept by the session, one with a
    // file would leave its file behind.
    if (m_pList && !m_pList->AskToKeepChanges())
        return;
    // A list file being written is waited for, so that its failure is still told over the list;
    // a list that then still has changes asks again.
    if (m_pList && m_pList->IsWriting()) {
        WaitUnderNote(m_pList, m_pList->windowTitle(),
                      QString::fromUtf16(u"正在保存…\n一览表写完后窗口关闭"), m_pList.data(),
                      &CListWindow::WriteDone, CCaseActions::kCloseWaitMs);
        if (m_pList->isWindowModified() && !m_pList->AskToKeepChanges())
            return;
    }
    if (!CasePath().isEmpty() && !AskToKeepChanges(this, true))
        return;
    // The form is written away before the window goes, whichever way it is closed.
    emit closing();
    CDialog::done(result);
}

bool CVescatDlg::eventFilter(QObject* watched, QEvent* e)
{
    if ((e->type() == QEvent::KeyRelease || e->type() == QEvent::MouseButtonRelease)
        && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == this)
        CheckChanged();
    return CDialog::eventFilter(watched, e);
}

void CVescatDlg::CheckChanged()
{
    // A form being loaded is looked at once, when all of it is in.
    if (m_nLoading > 0 || m_bChangesHeld || !m_empty)
        return;
    const bool changed = !(CasePath().isEmpty() ? *m_empty : m_saved).Matches(CurrentCase());
    setWindowModified(changed);
    emit formEdited();
}

void CVescatDlg::MarkSaved() { MarkSaved(CaseBaseline(CurrentCase(), false)); }

void CVescatDlg::MarkSaved(CaseBaseline saved)
{
    m_saved = std::move(saved);
    CheckChanged();
}

bool CVescatDlg::AskToKeepChanges(QWidget* over, bool closing)
{
    if (!isWindowModified())
        return true;
    const QString path = CasePath();
    const QString text = path.isEmpty()
                             ? QString::fromUtf16(u"表单尚未保存为案例文件。\n\n保存吗？")
                             : QString::fromUtf16(u"表单与案例文件“%1”不同。\n\n保存修改吗？")
                                   .arg(QFileInfo(path).fileName());
    QMessageBox box(QMessageBox::Warning, QString::fromUtf16(u"保存"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, over);
    box.button(QMessageBox::Save)->setText(QString::fromUtf16(u"保存"));
    box.button(QMessageBox::Discard)->setText(QString::fromUtf16(u"不保存"));
    box.button(QMessageBox::Cancel)->setText(QString::fromUtf16(u"取消"));
    box.setDefaultButton(QMessageBox::Save);
    if (closing)
        box.setInformativeText(
            QString::fromUtf16(u"不保存时案例文件保持原样，表单仍在下次启动时恢复。"));
    switch (box.exec()) {
    case QMessageBox::Save:
        return m_pCases->SaveAndWait();
    case QMessageBox::Discard:
        return true;
    default:
        return false;
    }
}

void CVescatDlg::AddCaseMenu()
{
    m_pCases = new CCaseActions(
        this, [this] { return CurrentCase(); },
        [this](const FormCase& formCase) { LoadCase(formCase); });
    connect(m_pCases, &CCaseActions::pathChanged, this, &CVescatDlg::ShowCaseName);
    connect(m_pCases, &CCaseActions::pathChanged, this, &CVescatDlg::CheckChanged);
    connect(m_pCases, &CCaseActions::note, this, &CVescatDlg::SetNote);
    // The note of the last command (新建's "Ctrl+Z 恢复" among them) no longer holds: the open
    // forgets the undo steps.
    connect(m_pCases, &CCaseActions::opened, this, [this](const QString& path) {
        SetNote(QString::fromUtf16(u"打开: %1").arg(QFileInfo(path).fileName()));
        MarkSaved();
    });
    connect(m_pCases, &CCaseActions::saved, this,
            [this](const QString& path, const QByteArray& state) {
                SetNote(QString::fromUtf16(u"已保存 %1").arg(QFileInfo(path).fileName()));
                MarkSaved(CaseBaseline(state));
            });
    auto* button = Item<QPushButton>(MainForm::CaseMenu);
    auto* menu = new QMenu(button);
    const auto add = [&](const char16_t* text, const QKeySequence& key, auto slot) {
        QAction* action = menu->addAction(QString::fromUtf16(text));
        action->setShortcut(key);
        // In the window too, so that the key works wherever the focus is.
        addAction(action);
        connect(action, &QAction::triggered, this, slot);
    };
    add(u"新建", QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (AskToKeepChanges(this))
            NewCase();
    });
    add(u"打开…", QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        if (AskToKeepChanges(this))
            m_pCases->AskAndOpen();
    });
    add(u"保存", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { m_pCases->AskAndSave(); });
    add(u"另存为…", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [this] { m_pCases->AskAndSaveAs(); });
    menu->addSeparator();
    add(u"项目信息…", QKeySequence(Qt::CTRL | Qt::Key_I), [this] { OnEditIdentity(); });
    button->setMenu(menu);
    button->setToolTip(QString::fromUtf16(u"案例文件（.vescat）和项目信息"));
}

void CVescatDlg::ShowCaseName(const QString& path)
{
    const QString program = QStringLiteral(VESCAT_TITLE);
    // The mark of a changed form goes where the placeholder is.
    setWindowTitle(path.isEmpty()
                       ? program + QStringLiteral("[*]")
                       : QFileInfo(path).fileName() + QString::fromUtf16(u"[*] — ") + program);
}

void CVescatDlg::OnEditIdentity()
{
    VesselIdentity identity = m_identity;
    if (EditIdentity(this, &identity)) {
        m_identity = identity;
        CheckChanged();
    }
}

FormCase CVescatDlg::CurrentCase() const
{
    FormCase c;
    c.vessel = CurrentVessel();
    c.tubeSelector = TubeSelectorGroup();
    for (CDialog* page : m_pPages)
        if (const auto* volumes = qobject_cast<const CVolumePage*>(page))
            c.pages.append(volumes->Inputs());
    c.page = m_nCurPage;
    return c;
}

void CVescatDlg::LoadCase(const FormCase& formCase)
{
    ++m_nLoading;
    LoadVessel(formCase.vessel);
    ::SetTubeSelector(*this, formCase.tubeSelector);
    const std::vector<Chamber>& chambers = formCase.vessel.chambers;
    if (IsChosen(formCase.tubeSelector) && chambers.size() > 1)
        for (const ChamberMedium& m : chambers[1].media)
            m_media.AddTube(m);
    int i = 0;
    for (CDialog* page : m_pPages)
        if (auto* volumes = qobject_cast<CVolumePage*>(page))
            volumes->SetInputs(formCase.pages.value(i++));
    // The tube page may take its inputs only when it is built: the U-bend page and its tab's
    // tooltip take the tube size now.
    OnTubeSizeChanged();
    if (formCase.page >= 0 && formCase.page < m_pTab->count())
        m_pTab->setCurrentIndex(formCase.page);
    m_pVolumes->Forget();
    ShowPickedMedium();
    --m_nLoading;
    RecalcCategories();
}

QString CVescatDlg::FormFingerprint() const
{
    QStringList parts;
    for (MainForm id :
         {MainForm::ShellPressure, MainForm::ShellVolume, MainForm::TubePressure,
          MainForm::TubeVolume, MainForm::ShellWorkingPressure, MainForm::TubeWorkingPressure})
        parts << GetDlgItemText(id);
    parts << QString::number(static_cast<int>(::CheckedGroup(*this)))
          << QString::number(static_cast<int>(TubeSelectorGroup())) << QString::number(m_nCurPage)
          << CasePath();
    return parts.join(QChar(0x1f));
}

bool CVescatDlg::SaveCase(const QString& path) { return m_pCases->Save(path); }

bool CVescatDlg::OpenCase(const QString& path) { return m_pCases->Open(path); }

void CVescatDlg::OpenCaseInBackground(const QString& path) { m_pCases->OpenInBackground(path); }

void CVescatDlg::NewCase()
{
    VolumeStep before = m_pVolumes->StepBefore(QString::fromUtf16(u"新建"));
    before.form = std::make_shared<const FormCase>(CurrentCase());
    before.casePath = m_pCases->Path();
    before.savedState = m_saved.State();
    FormCase empty;
    empty.vessel.regulation = m_eRegulation;
    empty.vessel.identity = m_identity.OfProject();
    LoadCase(empty);
    m_pCases->SetPath({});
    // The project stays: a new form of it is what an unchanged form is from now on.
    m_empty = CaseBaseline(CurrentCase(), true);
    CheckChanged();
    m_pVolumes->KeepStep(std::move(before));
    SetNote(QString::fromUtf16(u"新建: 表单已清空，Ctrl+Z 恢复"));
    GetDlgItem(MainForm::ShellPressure)->setFocus();
}

void CVescatDlg::RestoreCase(const FormCase& formCase, const QString& casePath, bool equalsFile)
{
    {
        // The form is looked at once, by MarkSaved, when all of it and its file's name are in.
        const QScopedValueRollback hold(m_bChangesHeld, true);
        LoadCase(formCase);
        m_pCases->SetPath(casePath);
    }
    // Never an empty state: a form that is not what its file holds is marked until it is saved.
    if (equalsFile)
        MarkSaved();
    else
        MarkSaved(CaseBaseline());
    auto* pressure = Item<QLineEdit>(MainForm::ShellPressure);
    pressure->setFocus();
    pressure->setCursorPosition(pressure->text().size());
}

void CVescatDlg::ClearPages()
{
    for (CDialog* page : m_pPages)
        if (auto* volumes = qobject_cast<CVolumePage*>(page))
            volumes->SetInputs({});
}

void CVescatDlg::LoadVessel(const Vessel& vessel)
{
    ++m_nLoading;
    ClearPages();
    m_identity = vessel.identity;
    m_pVolumes->Forget();
    SetRegulation(vessel.regulation);
    const FormLoad load = FormOfVessel(vessel);
    m_media.Clear();
    m_shellStateProposed.reset();
    m_tubeStateProposed.reset();
    for (const ChamberMedium& m : load.sides.shell.media)
        m_media.AddShell(m);
    for (const ChamberMedium& m : load.sides.tube.media)
        m_media.AddTube(m);
    WriteFormSides(*this, load.sides);
    m_tab1.SetInputs(load.shellPage);
    m_tab2.SetInputs(load.tubePage);
    ShowPickedMedium();
    --m_nLoading;
    RecalcCategories();
}

void CVescatDlg::RecalcCategories()
{
    // A form being loaded is classified once, when all of it is in.
    if (m_nLoading > 0)
        return;
    // The group recorded is what the chart draws.
    const MediumGroup shellGroup = ::CheckedGroup(*this);
    if (IsChosen(shellGroup))
        m_eGroup = shellGroup;

    const Vessel vessel = CurrentVessel();
    const VesselVerdict verdict = ClassifyVessel(vessel);
    m_shell = {vessel.chambers[0], verdict.chambers[0]};
    m_tube = {vessel.chambers[1], verdict.chambers[1]};
    ShowProduct(MainForm::ShellPV, vessel.chambers[0]);
    ShowProduct(MainForm::TubePV, vessel.chambers[1]);
    MarkWorkingPressure(MainForm::ShellWorkingPressure, vessel.chambers[0]);
    MarkWorkingPressure(MainForm::TubeWorkingPressure, vessel.chambers[1]);

    // Written only when they change: most keystrokes leave them as they were, and a field's
    // text costs a new layout.
    const FormVerdictTexts texts =
        FormVerdictTextsOf(vessel, verdict, VolumeChecks(), !IsChosen(::TubeSelectorGroup(*this)));
    if (GetDlgItemText(MainForm::CategoryLine) != texts.categoryLine)
        SetDlgItemText(MainForm::CategoryLine, texts.categoryLine);
    QWidget* line = GetDlgItem(MainForm::CategoryLine);
    if (line->toolTip() != texts.categoryToolTip)
        line->setToolTip(texts.categoryToolTip);
    if (GetDlgItemText(MainForm::WholeVessel) != texts.wholeVessel)
        SetDlgItemText(MainForm::WholeVessel, texts.wholeVessel);
    if (GetDlgItemText(MainForm::AppliedGroup) != texts.appliedGroup) {
        SetDlgItemText(MainForm::AppliedGroup, texts.appliedGroup);
        // At the buttons too, where the eye is when it chooses.
        const QString tip = texts.appliedGroup.isEmpty()
                                ? QString()
                                : QString::fromUtf16(u"判定所用：") + texts.appliedGroup;
        for (MainForm id : {MainForm::FirstGroup, MainForm::SecondGroup})
            GetDlgItem(id)->setToolTip(tip);
    }
    UpdateChart();
    CheckChanged();
    emit classificationChanged();
}

int CVescatDlg::WholeVesselCode() const
{
    return WholeVesselCategory(m_shell.verdict.decision.code, m_tube.verdict.decision.code);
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
    if (m_pList)
        m_pList->SetRegulation(m_eRegulation);
}

void CVescatDlg::ShowProduct(MainForm id, const Chamber& side)
{
    const double pv = side.p * side.v;
    SetDlgItemText(id, Q(FormatProduct(pv)));
    // Beyond the range, or worked out from a field that did not read whole.
    QString mark = Q(ProductNote(pv));
    const QString derived = Q(DerivedMark(side, DerivedValue::Product, m_eRegulation));
    if (!derived.isEmpty())
        mark += (mark.isEmpty() ? QString() : QString::fromUtf16(u"；")) + derived;
    Item<CEdit>(id)->SetMark(mark);
}

void CVescatDlg::MarkWorkingPressure(MainForm id, const Chamber& chamber)
{
    Item<CEdit>(id)->SetMark(
        Q(WorkingPressureMark(chamber.texts.workingPressure, chamber.pWorking, chamber.p)));
}

void CVescatDlg::OnGroupPicked(MediumGroup group)
{
    m_media.GroupPicked(group);
    if (!m_media.Shell())
        ForgetProposedState(false);
    ShowPickedMedium();
    CheckDlgButton(MainForm::FirstGroup, group == MediumGroup::First);
    CheckDlgButton(MainForm::SecondGroup, group == MediumGroup::Second);
    RecalcCategories();
}

void CVescatDlg::UpdateChart() { m_pFormChart->Update(); }

void CVescatDlg::OnPressureChanged(MainForm id)
{
    auto* edit = Item<QLineEdit>(id);
    const std::optional<QString> kept = WithoutTypedMinus(edit->text());
    if (!kept) {
        RecalcCategories();
        return;
    }
    // The write-back's own change notification recomputes once.
    edit->setText(*kept);
    edit->setCursorPosition(edit->text().size());
}

QStringList CVescatDlg::VolumeChecks() const
{
    return m_pVolumes->Checks(m_shell.chamber.v, m_tube.chamber.v);
}

void CVescatDlg::OnCalculate() { m_pVolumes->Calculate(); }

void CVescatDlg::OnAccumulate() { m_pVolumes->Accumulate(m_nCurPage); }

void CVescatDlg::UndoVolumes() { m_pVolumes->Undo(); }

void CVescatDlg::SetNote(const QString& note)
{
    m_strNote = note;
    auto* line = Item<QLabel>(MainForm::LastCommandNote);
    line->setText(line->fontMetrics().elidedText(note, Qt::ElideRight, line->width()));
    // The whole note, a side a line.
    QString full = note;
    line->setToolTip(full.replace(QString::fromUtf16(u"；"), QString::fromUtf16(u"；\n")));
}

void CVescatDlg::OnTabChanged(int index)
{
    if (index < 0 || index >= static_cast<int>(std::size(m_pPages)))
        return;
    m_nCurPage = index;
    if (m_pPages[index] == &m_tab4)
        OnTubeSizeChanged();
    CheckChanged();
}

void CVescatDlg::OnTubeSizeChanged()
{
    m_tab4.SetTubeSize(m_tab3.OuterDiameterText(), m_tab3.WallThicknessText());
    m_pTab->setTabToolTip(m_pTab->indexOf(&m_tab4), m_tab4.TubeSource());
}

void CVescatDlg::StepPage(int by)
{
    const int count = m_pTab->count();
    m_pTab->setCurrentIndex((m_pTab->currentIndex() + by + count) % count);
}

CJiezhi* CVescatDlg::MediumPanel() { return m_pDock->Panel(); }

void CVescatDlg::ConnectMediumPanel(CJiezhi* panel)
{
    connect(panel, &CJiezhi::mediumPicked, this, &CVescatDlg::OnMediumPicked);
    connect(panel, &CJiezhi::groupPicked, this, &CVescatDlg::OnGroupPicked);
    connect(panel, &CJiezhi::tubeMediumPicked, this, &CVescatDlg::OnTubeMediumPicked);
    connect(panel, &CJiezhi::mediumAdded, this, &CVescatDlg::OnMediumAdded);
    connect(panel, &CJiezhi::tubeMediumAdded, this, &CVescatDlg::OnTubeMediumAdded);
    connect(panel, &CJiezhi::stateProposed, this, &CVescatDlg::OnStateProposed);
}

void CVescatDlg::DockMediumPanel() { m_pDock->Dock(); }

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
    // The panel moves with the window; before the panel exists there is nothing to move.
    if (m_pDock)
        m_pDock->Dock();
}

void CVescatDlg::OpenChart()
{
    // Beside the form and the panel docked at it, whichever side the panel took.
    const CJiezhi* panel = m_pDock->Existing();
    m_pFormChart->Open(panel && panel->isVisible() ? std::optional(m_pDock->Footprint())
                                                   : std::nullopt);
}

CChart* CVescatDlg::Chart() const { return m_pFormChart ? m_pFormChart->Chart() : nullptr; }

void CVescatDlg::OnMediumPicked(const ChamberMedium& medium)
{
    ForgetProposedState(false);
    m_media.PickShell(medium);
    ShowPickedMedium();
}

void CVescatDlg::OnTubeMediumPicked(const ChamberMedium& medium)
{
    ForgetProposedState(true);
    m_media.PickTube(medium);
    ::SetTubeSelector(*this, medium.group);
    ShowPickedMedium();
}

void CVescatDlg::OnMediumAdded(const ChamberMedium& medium)
{
    m_media.AddShell(medium);
    const MediumGroup group = CSideMedia::HighestGroup(m_media.ShellMedia());
    CheckDlgButton(MainForm::FirstGroup, group == MediumGroup::First);
    CheckDlgButton(MainForm::SecondGroup, group == MediumGroup::Second);
    ShowPickedMedium();
    RecalcCategories();
}

void CVescatDlg::OnTubeMediumAdded(const ChamberMedium& medium)
{
    m_media.AddToTubeMixture(medium, IsChosen(TubeSelectorGroup()));
    ::SetTubeSelector(*this, CSideMedia::HighestGroup(m_media.TubeMedia()));
    ShowPickedMedium();
}

void CVescatDlg::OnStateProposed(bool tube, MediumState state)
{
    // A state the user chose stands; 未指定 takes the one the medium's name gives.
    auto* box = Item<QComboBox>(tube ? MainForm::TubeState : MainForm::ShellState);
    if (box->currentIndex() != 0)
        return;
    for (int i = 0; i < static_cast<int>(std::size(kMediumStates)); ++i)
        if (kMediumStates[i] == state) {
            box->setCurrentIndex(i);
            (tube ? m_tubeStateProposed : m_shellStateProposed) = i;
        }
}

void CVescatDlg::ForgetProposedState(bool tube)
{
    // The state a medium's name gave goes with the medium, unless the user chose it since.
    std::optional<int>& proposed = tube ? m_tubeStateProposed : m_shellStateProposed;
    auto* box = Item<QComboBox>(tube ? MainForm::TubeState : MainForm::ShellState);
    if (proposed && box->currentIndex() == *proposed)
        box->setCurrentIndex(0);
    proposed.reset();
}

void CVescatDlg::OnTubeSelectorActivated()
{
    m_media.TubeSelectorChosenByHand(TubeSelectorGroup());
    ShowPickedMedium();
    // The media decide a side's group and its reason: without them it is 手选.
    RecalcCategories();
}

void CVescatDlg::OnGroupChosenByHand()
{
    // The medium stays named; one typed in the panel that nothing was found for is named too.
    const CJiezhi* panel = m_pDock->Existing();
    m_media.ShellGroupChosenByHand(panel ? panel->UngradedKeyword() : std::u16string());
    ShowPickedMedium();
    RecalcCategories();
}

void CVescatDlg::ShowPickedMedium()
{
    const CSideMedia::Line media = m_media.Describe(IsChosen(TubeSelectorGroup()));
    auto* line = Item<QLabel>(MainForm::PickedMedium);
    line->setText(line->fontMetrics().elidedText(media.text, Qt::ElideRight, line->width()));
    line->setToolTip(media.toolTip);
    CheckChanged();
}

DesignRecord CVescatDlg::Record() const
{
    const Vessel vessel = CurrentVessel();
    RecordInputs in = RecordInputsOf(vessel, ClassifyVessel(vessel), IsChosen(TubeSelectorGroup()));
    const QStringList checks = VolumeChecks();
    in.shell.volumeCheck = checks.value(0);
    in.tube.volumeCheck = checks.value(1);
    in.when = QDateTime::currentDateTime();
    in.program = QStringLiteral(VESCAT_TITLE);
    for (int i = 0; i < static_cast<int>(std::size(m_pPages)); ++i) {
        if (const auto* volumes = qobject_cast<const CVolumePage*>(m_pPages[i])) {
            const QList<RecordLine> lines = volumes->RecordLines();
            if (!lines.isEmpty())
                in.pages.append({PageName(i), lines});
        }
    }
    return MakeDesignRecord(in);
}

QString CVescatDlg::RecordText() const { return RecordPlainText(Record()); }

void CVescatDlg::CopyRecord() const { m_pRecordActions->Copy(); }

bool CVescatDlg::ExportRecordPdf(const QString& path) { return m_pRecordActions->ExportPdf(path); }

void CVescatDlg::PrintRecord(QPagedPaintDevice& printer) const { m_pRecordActions->Print(printer); }

CListWindow* CVescatDlg::OpenEquipmentList()
{
    if (!m_pList) {
        m_pList = new CListWindow(this);
        m_pList->setAttribute(Qt::WA_DeleteOnClose, false);
        connect(m_pList, &CListWindow::OpenVesselRequested, this, [this](const Vessel& vessel) {
            if (!AskToKeepChanges(m_pList))
                return;
            LoadVessel(vessel);
            // The form now holds the list's vessel, not the case it was opened from: 保存 asks
            // for a file rather than write over that case.
            m_pCases->SetPath({});
            const QString tag = QString::fromStdU16String(vessel.identity.tag);
            SetNote(QString::fromUtf16(u"一览表: %1已载入表单")
                        .arg(tag.isEmpty() ? QString() : tag + QLatin1Char(' ')));
            raise();
            activateWindow();
        });
        connect(m_pList, &CListWindow::AddFromFormRequested, this, &CVescatDlg::AddVesselToList);
        // Over the form, centred on it, and wholly on its screen with the frame the window
        // manager adds, which the form's own frame tells.
        const QRect main = frameGeometry();
        const QSize border = main.size() - size();
        QRect frame(QPoint(), m_pList->size() + border);
        frame.moveCenter(main.center());
        if (const QScreen* screen = this->screen())
            frame = KeptInside(frame, screen->availableGeometry());
        m_pList->resize(frame.size() - border);
        m_pList->move(frame.topLeft());
    }
    m_pList->SetRegulation(m_eRegulation);
    // Also out of the task bar when it was minimised.
    m_pList->Bring();
    return m_pList;
}

void CVescatDlg::AddVesselToList() { OpenEquipmentList()->AddVessel(CurrentVessel()); }

void CVescatDlg::OnExportPdf()
{
    m_pRecordActions->AskAndExportPdf(ProposedFileName(
        m_identity, QString::fromUtf16(u"压力容器类别判定_%1")
                        .arg(QDate::currentDate().toString(QStringLiteral("yyyyMMdd")))));
}

void CVescatDlg::OnPrint() { m_pRecordActions->AskAndPrint(); }
