#include "media/Jiezhi.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <iterator>

#include "classify/NumberText.h"
#include "media/MediumRowModel.h"
#include "media/MediumSearch.h"
#include "media/OwnMediaDlg.h"
#include "media/OwnMediaStore.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"

namespace {

// Pixels between the list's lower edge and the panel's.
constexpr int kListBottomMargin = 6;
// 序号, 介质名称, 介质属性.
constexpr int kColumnWidths[] = {40, 160, 70};
// The height of the rows, that of the blank row-height bitmap 134.
constexpr int kRowHeight = 20;

constexpr MediumPanel kClassButtons[] = {MediumPanel::ExtremeHazard, MediumPanel::HighHazard,
                                         MediumPanel::ModerateHazard, MediumPanel::Explosive};

} // namespace

CJiezhi::CJiezhi() : CDialog(kTemplateOf<MediumPanel>), m_ownPath(OwnMediaPath())
{
    m_ownWriter.setMaxThreadCount(1);
}

CJiezhi::~CJiezhi() { FlushOwnMedia(); }

void CJiezhi::LoadOwnMedia()
{
    auto* watcher = new QFutureWatcher<OwnMediaLoad>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        watcher->deleteLater();
        const OwnMediaLoad load = watcher->result();
        // A change made before the file was read wins: it was written after it.
        if (!m_ownLoaded)
            m_own = std::make_shared<const std::vector<OwnMedium>>(load.media);
        m_ownLoaded = true;
        m_ownMessage = load.message;
        if (m_pOwnDlg)
            m_pOwnDlg->SetMedia(*m_own);
        RefreshSearch();
        if (!load.message.isEmpty()) {
            auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("自定义介质"),
                                        load.message, QMessageBox::Ok, this);
            box->setAttribute(Qt::WA_DeleteOnClose);
            box->open();
        }
        emit ownMediaLoaded();
    });
    // Read with the writer's one thread, so a write of a change can never overtake it.
    watcher->setFuture(
        QtConcurrent::run(&m_ownWriter, [path = m_ownPath] { return LoadOwnMediaFile(path); }));
}

void CJiezhi::SetOwnMedia(std::vector<OwnMedium> media)
{
    m_own = std::make_shared<const std::vector<OwnMedium>>(std::move(media));
    m_ownLoaded = true;
    RefreshSearch();
    QPointer<CJiezhi> self(this);
    m_ownWriter.start([self, path = m_ownPath, media = m_own] {
        const QString fault = SaveOwnMediaFile(path, *media);
        if (!fault.isEmpty())
            QMetaObject::invokeMethod(
                qApp,
                [self, fault] {
                    if (self)
                        emit self->ownMediaSaveFailed(fault);
                },
                Qt::QueuedConnection);
    });
}

void CJiezhi::FlushOwnMedia() { m_ownWriter.waitForDone(); }

void CJiezhi::OpenOwnMediaDialog()
{
    if (!m_pOwnDlg) {
        m_pOwnDlg = new COwnMediaDlg(*m_own);
        m_pOwnDlg->Create(this);
        connect(m_pOwnDlg, &COwnMediaDlg::mediaChanged, this, &CJiezhi::SetOwnMedia);
    } else {
        m_pOwnDlg->SetMedia(*m_own);
    }
    m_pOwnDlg->show();
    m_pOwnDlg->raise();
    m_pOwnDlg->activateWindow();
}

void CJiezhi::RefreshSearch()
{
    // What the list shows follows a change of the own media: a class listing or a search.
    if (!m_pRows)
        return;
    if (m_shownClass)
        ShowClass(*m_shownClass);
    else if (!TrimWideSpace(FieldView(Keyword())).empty())
        OnKeywordChange();
}

bool CJiezhi::OnInitDialog()
{
    m_pList = Item<CListCtrl>(MediumPanel::MediaList);
    m_pRows = new CMediumRowModel(this);
    m_pList->setModel(m_pRows);
    m_pList->setShowGrid(true);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list for the keyword box instead of walking its cells.
    m_pList->setTabKeyNavigation(false);
    // The header's own least width follows the style and its font (wider in Windows' style than
    // the first column): the columns keep the widths of the list as drawn.
    m_pList->horizontalHeader()->setMinimumSectionSize(1);
    for (int c = 0; c < static_cast<int>(std::size(kColumnWidths)); ++c)
        m_pList->setColumnWidth(c, kColumnWidths[c]);
    QHeaderView* rowsHeader = m_pList->verticalHeader();
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setDefaultSectionSize(kRowHeight);
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);

    // A radio button of a group makes itself a tab stop whenever it takes the focus; the class
    // buttons are reached by the mouse only, so they give that up again as the focus leaves.
    for (MediumPanel id : kClassButtons)
        GetDlgItem(id)->installEventFilter(this);
    // Space on the current row picks it; the list would only select it again. The menu key and
    // Shift+F10 open the current row's menu.
    m_pList->installEventFilter(this);
    // Shift with a double-click adds the row to a mixture: the list's signal does not carry it.
    m_pList->viewport()->installEventFilter(this);

    connect(Item<QRadioButton>(MediumPanel::ExtremeHazard), &QRadioButton::clicked, this,
            &CJiezhi::OnRadioExtreme);
    connect(Item<QRadioButton>(MediumPanel::HighHazard), &QRadioButton::clicked, this,
            &CJiezhi::OnRadioHigh);
    connect(Item<QRadioButton>(MediumPanel::ModerateHazard), &QRadioButton::clicked, this,
            &CJiezhi::OnRadioModerate);
    connect(Item<QRadioButton>(MediumPanel::Explosive), &QRadioButton::clicked, this,
            &CJiezhi::OnRadioExplosive);
    auto* keyword = Item<CEdit>(MediumPanel::Keyword);
    keyword->SetHint(
        QString::fromUtf16(u"关键字：介质名称的一部分，如 苯胺；双击、空格或 Ctrl+Enter 选定一行，"
                           u"Shift+双击 加入壳程的混合介质"));
    connect(keyword, &QLineEdit::textChanged, this, &CJiezhi::OnKeywordChange);
    connect(keyword, &CEdit::focusGained, this, &CJiezhi::OnKeywordFocus);
    // Down from the keyword enters the list at its first row.
    keyword->installEventFilter(this);
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, &CJiezhi::OnMediumDblClk);
    m_pList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_pList, &QWidget::customContextMenuRequested, this, &CJiezhi::OnRowMenu);
    // Tab keeps going between the keyword box and the list, the panel's two working places.
    Item<QPushButton>(MediumPanel::OwnMedia)->setFocusPolicy(Qt::ClickFocus);
    connect(Item<QPushButton>(MediumPanel::OwnMedia), &QPushButton::clicked, this,
            &CJiezhi::OpenOwnMediaDialog);
    connect(this, &CJiezhi::ownMediaSaveFailed, this, [this](const QString& reason) {
        auto* box =
            new QMessageBox(QMessageBox::Warning, QStringLiteral("自定义介质"),
                            QStringLiteral("自定义介质未能保存：%1。本次运行中的修改仍可用，"
                                           "可用“导出…”另存一份。")
                                .arg(reason),
                            QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
    });
    LoadOwnMedia();
    return true;
}

bool CJiezhi::eventFilter(QObject* watched, QEvent* e)
{
    if (m_pList && watched == m_pList->viewport() && e->type() == QEvent::MouseButtonDblClick)
        m_shiftDoubleClick = static_cast<QMouseEvent*>(e)->modifiers() == Qt::ShiftModifier;
    if (watched == m_pList && e->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier && PickSelectedRow())
            return true;
        const bool menuKey =
            (key->key() == Qt::Key_Menu && key->modifiers() == Qt::NoModifier)
            || (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (menuKey) {
            OpenCurrentRowMenu();
            return true;
        }
    }
    if (watched == m_pList && e->type() == QEvent::ContextMenu
        && static_cast<QContextMenuEvent*>(e)->reason() == QContextMenuEvent::Keyboard) {
        OpenCurrentRowMenu();
        return true;
    }
    if (e->type() == QEvent::KeyPress && watched == GetDlgItem(MediumPanel::Keyword)) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier
            && m_pRows->rowCount() > 0) {
            m_pList->setFocus(Qt::OtherFocusReason);
            if (!m_pList->currentIndex().isValid())
                m_pList->setCurrentIndex(m_pRows->index(0, 0));
            m_pList->selectRow(m_pList->currentIndex().row());
            return true;
        }
    }
    if (e->type() == QEvent::FocusOut) {
        if (auto* button = qobject_cast<QRadioButton*>(watched))
            button->setFocusPolicy(Qt::ClickFocus);
    }
    return CDialog::eventFilter(watched, e);
}

void CJiezhi::keyPressEvent(QKeyEvent* e)
{
    // Enter ends the panel like the dialog's OK: it hides, and only its toggle learns of it.
    // Escape takes the dialog's own Cancel path, which hides it the same way.
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    const bool plain = e->modifiers() == Qt::NoModifier
                       || (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter);
    if (plain && enter) {
        accept();
        return;
    }
    // Ctrl+Enter picks the selected row like a double-click and leaves the panel open.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    if (enter && mods == Qt::ControlModifier && PickSelectedRow())
        return;
    // Shift+Ctrl+Enter adds it to the shell side's media instead.
    if (enter && mods == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (const int row = CurrentRow(); row >= 0) {
            PickRow(row, true);
            return;
        }
    }
    CDialog::keyPressEvent(e);
}

void CJiezhi::showEvent(QShowEvent* e)
{
    CDialog::showEvent(e);
    // The window system's own hiding and showing (the owner minimised) is not the panel's.
    if (!e->spontaneous())
        emit shownChanged(true);
}

void CJiezhi::hideEvent(QHideEvent* e)
{
    CDialog::hideEvent(e);
    if (!e->spontaneous())
        emit shownChanged(false);
}

bool CJiezhi::PickSelectedRow()
{
    const int row = CurrentRow();
    if (row < 0)
        return false;
    OnMediumDblClk(row);
    return true;
}

int CJiezhi::CurrentRow() const
{
    // The selected row, or the row the keyboard stands on when none is selected yet (Tab into
    // the list), so that the first key acts.
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    if (!rows.isEmpty())
        return rows.first().row();
    const QModelIndex current = m_pList->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void CJiezhi::OpenCurrentRowMenu()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    const QRect place = m_pList->visualRect(m_pRows->index(row, 1));
    OnRowMenu(place.isValid() ? place.center() : QPoint(0, 0));
}

void CJiezhi::OnRadioExtreme() { ShowClass(MediumClass::Extreme); }
void CJiezhi::OnRadioHigh() { ShowClass(MediumClass::High); }
void CJiezhi::OnRadioModerate() { ShowClass(MediumClass::Moderate); }
void CJiezhi::OnRadioExplosive() { ShowClass(MediumClass::Explosive); }

void CJiezhi::ShowClass(MediumClass list)
{
    m_shownClass = list;
    m_pRows->SetRows(ClassListing(list, *m_own), m_own);
}

QString CJiezhi::Keyword() const { return GetDlgItemText(MediumPanel::Keyword); }

std::u16string CJiezhi::UngradedKeyword() const
{
    const MediumRow* first = m_pRows ? m_pRows->Row(0) : nullptr;
    if (m_shownClass || !first || first->name != kNotFoundText)
        return {};
    return std::u16string(TrimWideSpace(FieldView(Keyword())));
}

void CJiezhi::OnKeywordChange()
{
    m_shownClass.reset();
    m_pRows->SetRows(SearchMedia(FieldView(Keyword()), *m_own), m_own);
}

void CJiezhi::OnKeywordFocus()
{
    const QString text = Keyword();
    if (!TrimWideSpace(FieldView(text)).empty())
        return;
    m_shownClass.reset();
    m_pRows->SetRows(KeywordPromptRows());
    for (MediumPanel id : kClassButtons)
        CheckDlgButton(id, false);
}

void CJiezhi::OnMediumDblClk(int row)
{
    const bool add = m_shiftDoubleClick;
    m_shiftDoubleClick = false;
    PickRow(row, add);
}

void CJiezhi::PickRow(int row, bool add)
{
    const MediumRow* picked = m_pRows->Row(row);
    if (add) {
        // Added to the side's mixture; a row without a medium adds nothing.
        if (picked) {
            if (const std::optional<ChamberMedium> medium = MediumOfRow(*picked))
                emit mediumAdded(*medium);
        }
        return;
    }
    if (picked) {
        if (const std::optional<ChamberMedium> medium = MediumOfRow(*picked)) {
            emit mediumPicked(*medium);
            if (picked->proposedState != MediumState::Unspecified)
                emit stateProposed(false, picked->proposedState);
        }
    }
    emit groupPicked(picked ? PickedGroup(*picked) : MediumGroup::None);
}

void CJiezhi::OnRowMenu(const QPoint& pos)
{
    const QModelIndex index = m_pList->indexAt(pos);
    const MediumRow* row = index.isValid() ? m_pRows->Row(index.row()) : nullptr;
    const std::optional<ChamberMedium> medium = row ? MediumOfRow(*row) : std::nullopt;
    if (!medium)
        return;
    m_pList->selectRow(index.row());
    const MediumState state = row->proposedState;
    // The medium is taken now: the list may refill while the menu is open.
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    connect(menu->addAction(QString::fromUtf16(u"设为壳程介质")), &QAction::triggered, this,
            [this, m = *medium, state] {
                emit mediumPicked(m);
                if (state != MediumState::Unspecified)
                    emit stateProposed(false, state);
                emit groupPicked(m.group);
            });
    connect(menu->addAction(QString::fromUtf16(u"设为管程介质")), &QAction::triggered, this,
            [this, m = *medium, state] {
                emit tubeMediumPicked(m);
                if (state != MediumState::Unspecified)
                    emit stateProposed(true, state);
            });
    menu->addSeparator();
    connect(menu->addAction(QString::fromUtf16(u"加入壳程介质（混合，Shift+双击）")),
            &QAction::triggered, this, [this, m = *medium] { emit mediumAdded(m); });
    connect(menu->addAction(QString::fromUtf16(u"加入管程介质（混合）")), &QAction::triggered, this,
            [this, m = *medium] { emit tubeMediumAdded(m); });
    menu->popup(m_pList->viewport()->mapToGlobal(pos));
}

void CJiezhi::FitListToHeight(int height)
{
    if (m_pList)
        m_pList->setGeometry(m_pList->x(), m_pList->y(), m_pList->width(),
                             height - m_pList->y() - kListBottomMargin);
}
