#include "media/Jiezhi.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>

#include "app/VescatDlg.h"
#include "classify/NumberText.h"
#include "media/MediumRowModel.h"
#include "media/MediumSearch.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"

namespace {

constexpr int kClassButtons[] = {1009, 1001, 1002, 1012};

} // namespace

CJiezhi::CJiezhi() : CDialog(132) {}

CJiezhi::~CJiezhi() = default;

bool CJiezhi::OnInitDialog()
{
    m_pList = Item<CListCtrl>(1024);
    m_pRows = new CMediumRowModel(this);
    m_pList->setModel(m_pRows);
    m_pList->setShowGrid(true);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list for the keyword box instead of walking its cells.
    m_pList->setTabKeyNavigation(false);
    m_pList->setColumnWidth(0, 40);
    m_pList->setColumnWidth(1, 160);
    m_pList->setColumnWidth(2, 70);
    QHeaderView* rowsHeader = m_pList->verticalHeader();
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setDefaultSectionSize(20);
    rowsHeader->setSectionResizeMode(QHeaderView::Fixed);

    // A radio button of a group makes itself a tab stop whenever it takes the focus; the class
    // buttons are reached by the mouse only, so they give that up again as the focus leaves.
    for (int id : kClassButtons)
        GetDlgItem(id)->installEventFilter(this);

    connect(Item<QRadioButton>(1009), &QRadioButton::clicked, this, &CJiezhi::OnRadioExtreme);
    connect(Item<QRadioButton>(1001), &QRadioButton::clicked, this, &CJiezhi::OnRadioHigh);
    connect(Item<QRadioButton>(1002), &QRadioButton::clicked, this, &CJiezhi::OnRadioModerate);
    connect(Item<QRadioButton>(1012), &QRadioButton::clicked, this, &CJiezhi::OnRadioExplosive);
    auto* keyword = Item<CEdit>(1004);
    connect(keyword, &QLineEdit::textChanged, this, &CJiezhi::OnKeywordChange);
    connect(keyword, &CEdit::focusGained, this, &CJiezhi::OnKeywordFocus);
    connect(m_pList, &CListCtrl::rowDoubleClicked, this, &CJiezhi::OnMediumDblClk);
    return true;
}

bool CJiezhi::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        if (auto* button = qobject_cast<QRadioButton*>(watched))
            button->setFocusPolicy(Qt::ClickFocus);
    }
    return CDialog::eventFilter(watched, e);
}

void CJiezhi::keyPressEvent(QKeyEvent* e)
{
    // Enter ends the panel like the dialog's OK: it hides, and the main window is not told.
    // Escape takes the dialog's own Cancel path, which hides it the same way.
    const bool plain = e->modifiers() == Qt::NoModifier
                       || (e->modifiers() == Qt::KeypadModifier && e->key() == Qt::Key_Enter);
    if (plain && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        accept();
        return;
    }
    CDialog::keyPressEvent(e);
}

void CJiezhi::OnRadioExtreme() { ShowClass(MediumClass::Extreme); }
void CJiezhi::OnRadioHigh() { ShowClass(MediumClass::High); }
void CJiezhi::OnRadioModerate() { ShowClass(MediumClass::Moderate); }
void CJiezhi::OnRadioExplosive() { ShowClass(MediumClass::Explosive); }

void CJiezhi::ShowClass(MediumClass list)
{
    m_pRows->SetRows(ClassListing(list));
}

QString CJiezhi::Keyword() const
{
    return GetDlgItemText(1004);
}

void CJiezhi::OnKeywordChange()
{
    m_pRows->SetRows(SearchMedia(FieldView(Keyword())));
}

void CJiezhi::OnKeywordFocus()
{
    const QString text = Keyword();
    if (!TrimWideSpace(FieldView(text)).empty())
        return;
    m_pRows->SetRows(KeywordPromptRows());
    for (int id : kClassButtons)
        CheckDlgButton(id, false);
}

void CJiezhi::OnMediumDblClk(int row)
{
    auto* main = qobject_cast<CVescatDlg*>(parentWidget());
    if (!main)
        return;
    const int group = PickedGroup(m_pRows->Attribute(row));
    main->CheckDlgButton(1001, group == 1);
    main->CheckDlgButton(1002, group == 2);
    main->RecalcCategories();
}
