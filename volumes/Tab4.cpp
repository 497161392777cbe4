#include "volumes/Tab4.h"

#include <QPushButton>
#include <QRect>
#include <QToolTip>

#include <algorithm>

#include "classify/NumberText.h"
#include "platform/Controls.h"
#include "platform/FieldText.h"
#include "platform/GridCtrl.h"
#include "platform/Text.h"
#include "volumes/UBend.h"

namespace {

// The grid's place on the page in pixels, in place of its template rectangle: ten data rows under
// the header fit without a scroll bar.
constexpr QRect kGridPlace(8, 8, 137, 228);
constexpr int kHeaderRowHeight = 24;
constexpr int kDataRowHeight = 20;
constexpr int kMinDataRows = 10;
constexpr int kRadiusColumnWidth = 60;
// Column 1 gives up the vertical scroll bar's width once the rows no longer fit.
constexpr int kCountColumnWide = 76;
constexpr int kCountColumnNarrow = 60;

} // namespace

CTab4::CTab4() : CVolumePage(kTemplateOf<UBendPage>) {}

bool CTab4::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    m_pGrid = Item<CGridCtrl>(UBendPage::Grid);
    m_pGrid->SetEditable(true);
    m_pGrid->SetRowCount(kMinDataRows + 1);
    m_pGrid->SetColumnCount(2);
    m_pGrid->SetFixedRowCount(1);
    m_pGrid->SetFixedColumnCount(0);
    m_pGrid->SetBkColor(QColor(255, 255, 255));
    m_pGrid->setGeometry(kGridPlace);
    m_pGrid->SetItemText(0, 0, QString::fromUtf16(u"半径"));
    m_pGrid->SetItemText(0, 1, QString::fromUtf16(u"数量"));
    m_pGrid->SetColumnWidth(0, kRadiusColumnWidth);
    m_pGrid->SetColumnWidth(1, kCountColumnWide);
    m_pGrid->SetRowHeight(0, kHeaderRowHeight);
    for (int r = 1; r <= kMinDataRows; ++r)
        m_pGrid->SetRowHeight(r, kDataRowHeight);

    connect(m_pGrid, &CGridCtrl::editEnded, this, &CTab4::UpdateSubtotals);
    connect(Item<QPushButton>(UBendPage::Generate), &QPushButton::clicked, this, &CTab4::OnGenerate);
    connect(Item<QPushButton>(UBendPage::Clear), &QPushButton::clicked, this, &CTab4::OnClear);
    connect(Item<QPushButton>(UBendPage::AddRow), &QPushButton::clicked, this, &CTab4::OnAddRow);
    connect(Item<CEdit>(UBendPage::CountRange), &QLineEdit::textChanged, this, &CTab4::ClearRowLimit);
    return true;
}

CGridCtrl* CTab4::Grid() const
{
    return Item<CGridCtrl>(UBendPage::Grid);
}

void CTab4::SetTubeSize(const QString& outerDiameter, const QString& wallThickness)
{
    m_strTubeOuterDiameter = outerDiameter;
    m_strTubeWallThickness = wallThickness;
}

VolumeContribution CTab4::Contribution() const
{
    return {-GetDlgItemNumber(UBendPage::VolumeSubtotal), GetDlgItemNumber(UBendPage::CapacitySubtotal)};
}

void CTab4::OnGenerate()
{
    ClearRowLimit();
    const UBendGeneration g = GenerateUBendRows(
        FieldView(GetDlgItemText(UBendPage::MinRadius)), FieldView(GetDlgItemText(UBendPage::RowPitch)),
        FieldView(GetDlgItemText(UBendPage::CountRange)), FieldView(GetDlgItemText(UBendPage::CountDifference)));
    switch (g.outcome) {
    case UBendGeneration::Outcome::NoSeparator:
        SetFieldText(UBendPage::CountRange, std::u16string(kSampleCountRange));
        return;
    case UBendGeneration::Outcome::ZeroDifference:
        return;
    case UBendGeneration::Outcome::TooManyRows:
        ShowRowLimit();
        return;
    case UBendGeneration::Outcome::Rows:
        break;
    }
    const int rows = static_cast<int>(g.rows.size());
    m_pGrid->SetRowCount(1);
    m_pGrid->SetRowCount(std::max(rows, kMinDataRows) + 1);
    for (int i = 0; i < rows; ++i) {
        m_pGrid->SetItemText(i + 1, 0, Q(g.rows[static_cast<std::size_t>(i)].radius));
        m_pGrid->SetItemText(i + 1, 1, Q(g.rows[static_cast<std::size_t>(i)].count));
    }
    ResetRowHeights();
    if (m_pGrid->GetColumnCount() > 1)
        m_pGrid->SetColumnWidth(1, kCountColumnNarrow);
    m_pGrid->Refresh();
    UpdateSubtotals();
}

void CTab4::OnClear()
{
    m_pGrid->SetRowCount(1);
    m_pGrid->SetRowCount(kMinDataRows + 1);
    ResetRowHeights();
    m_pGrid->SetColumnWidth(1, kCountColumnWide);
    m_pGrid->Refresh();
    SetDlgItemText(UBendPage::VolumeSubtotal, QString());
    SetDlgItemText(UBendPage::CapacitySubtotal, QString());
}

void CTab4::OnAddRow()
{
    m_pGrid->SetColumnWidth(1, m_pGrid->GetRowCount() < kMinDataRows + 1 ? kCountColumnWide : kCountColumnNarrow);
    const int row = m_pGrid->AppendRow();
    if (row >= 0 && row < m_pGrid->GetRowCount())
        m_pGrid->SetRowHeight(row, kDataRowHeight);
}

void CTab4::UpdateSubtotals()
{
    const double od = FieldNumber(m_strTubeOuterDiameter);
    const double wall = FieldNumber(m_strTubeWallThickness);
    if (m_pGrid->GetRowCount() < 2) {
        SetDlgItemText(UBendPage::VolumeSubtotal, QString());
        SetDlgItemText(UBendPage::CapacitySubtotal, QString());
        return;
    }
    std::vector<UBendRow> rows;
    rows.reserve(static_cast<std::size_t>(m_pGrid->GetRowCount() - 1));
    for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
        rows.push_back({FieldNumber(m_pGrid->GetItemText(r, 0)),
                        FieldNumber(m_pGrid->GetItemText(r, 1))});
    const UBendSubtotals s = SumUBends(od, wall, rows);
    SetFieldText(UBendPage::VolumeSubtotal, FormatPageResult(s.volume));
    SetFieldText(UBendPage::CapacitySubtotal, FormatPageResult(s.capacity));
}

void CTab4::ResetRowHeights()
{
    for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
        m_pGrid->SetRowHeight(r, kDataRowHeight);
}

// The range asks for more rows than one generation makes: say so at the field, without a box.
void CTab4::ShowRowLimit()
{
    auto* range = Item<CEdit>(UBendPage::CountRange);
    const QString text = QString::fromUtf16(u"一次最多生成 %1 排").arg(kMaxUBendRows);
    range->setToolTip(text);
    range->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid red; }"));
    QToolTip::showText(range->mapToGlobal(QPoint(0, range->height())), text, range);
}

void CTab4::ClearRowLimit()
{
    auto* range = Item<CEdit>(UBendPage::CountRange);
    if (range->toolTip().isEmpty())
        return;
    range->setToolTip(QString());
    range->setStyleSheet(QString());
    QToolTip::hideText();
}
