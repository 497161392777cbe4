/*
 * Turns a grid of U-bend rows, each a radius and a count, into an outer volume and a bore
 * subtotal. Rows are typed in, made by OnGenerate or restored by SetInputs, and UpdateSubtotals
 * then sums them with the tube size that SetTubeSize passed in as text. Grid row 0 is the header,
 * so data loops start at 1 and row counts are one more than the number of data rows. Code that
 * rewrites the rows restores heights, column width and subtotals itself.
 */
#include "volumes/Tab4.h"

#include <QLabel>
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
// The header and ten data rows take 24 + 10 * 20 = 224 pixels of the grid's 228-pixel height, so a
// change to one of these figures has to be checked against kGridPlace.
constexpr int kHeaderRowHeight = 24;
constexpr int kDataRowHeight = 20;
constexpr int kMinDataRows = 10;
constexpr int kRadiusColumnWidth = 60;
// Column 1 gives up the vertical scroll bar's width once the rows no longer fit.
constexpr int kCountColumnWide = 76;
// The columns take 60 + 76 = 136 of the grid's 137 pixels when wide; when narrow they take 120,
// which leaves 17 for the scroll bar.
constexpr int kCountColumnNarrow = 60;

using enum FieldRole;
using enum FieldShare;
// The subtotals' hints go on with the tube size they use, and their record lines come with the
// grid's rows.
constexpr PageField<UBendPage> kFields[] = {
    {UBendPage::MinRadius, Input, u"最小半径 / mm：最内排弯管中心线的弯曲半径", u"最小半径 (mm)"},
    {UBendPage::RowPitch, Input, u"每排间距 / mm：相邻两排弯曲半径之差", u"每排间距 (mm)"},
    // The range has its own reading (two integers and a separator) and its own mark.
    {UBendPage::CountRange, Text, u"数量范围：首排与末排的弯管数，如 1-5", u"数量范围"},
    {UBendPage::CountDifference, IntegerInput, u"每排数差：相邻两排弯管数之差（整数）",
     u"每排数差"},
    {UBendPage::VolumeSubtotal, Result, u"体积小计 V / L：弯管外体积，从壳程容积扣除；", nullptr, 0,
     ShellDisplaced, u"弯管外体积"},
    {UBendPage::CapacitySubtotal, Result, u"容积小计 V / L：弯管内容积，累加到管程容积；", nullptr,
     0, Tube, u"弯管内容积"},
};

} // namespace

CTab4::CTab4() : CVolumePage(kTemplateOf<UBendPage>) {}

bool CTab4::OnInitDialog()
{
    CVolumePage::OnInitDialog();
    m_pGrid = Item<CGridCtrl>(UBendPage::Grid);
    m_pGrid->SetEditable(true);
    // The count includes the header: ten data rows make 11.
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
    connect(Item<QPushButton>(UBendPage::Generate), &QPushButton::clicked, this,
            &CTab4::OnGenerate);
    connect(Item<QPushButton>(UBendPage::Clear), &QPushButton::clicked, this, &CTab4::OnClear);
    connect(Item<QPushButton>(UBendPage::AddRow), &QPushButton::clicked, this, &CTab4::OnAddRow);
    // The mark at the range is about the range and the difference as they were.
    for (UBendPage id : {UBendPage::CountRange, UBendPage::CountDifference})
        connect(Item<CEdit>(id), &QLineEdit::textChanged, this, &CTab4::ClearRangeMark);

    DescribeFields<UBendPage>(kFields);
    m_pGrid->setToolTip(
        QString::fromUtf16(u"每行一排弯管：半径 / mm（弯管中心线），数量 = 该排弯管数"));
    Item<QLabel>(UBendPage::TubeSource)->setWordWrap(true);
    // This follows DescribeFields because it sets the subtotals' hints again with the tube size
    // added. The size may already be known, as SetTubeSize can run before the controls exist.
    ShowTubeSource();
    KeepFreshInputs();
    return true;
}

CGridCtrl* CTab4::Grid() const { return Item<CGridCtrl>(UBendPage::Grid); }

void CTab4::SetTubeSize(const QString& outerDiameter, const QString& wallThickness)
{
    // The text is stored even while the controls are pending, and it stays as typed because
    // RecordLines prints it; it is turned into numbers only where it is used.
    m_strTubeOuterDiameter = outerDiameter;
    m_strTubeWallThickness = wallThickness;
    // A page not yet built reckons with the size when it is: a fresh grid has no subtotals.
    if (ControlsPending())
        return;
    UpdateSubtotals();
}

QString CTab4::TubeSource() const
{
    const double od = FieldNumber(m_strTubeOuterDiameter);
    const double wall = FieldNumber(m_strTubeWallThickness);
    // Only when both are zero does the size count as not filled in. A wall of 2 with no outer
    // diameter goes on to the check below and gets its note, since 0 is not above 4.
    if (od == 0.0 && wall == 0.0)
        return QString::fromUtf16(u"换热管页未填外径、壁厚：体积小计、容积小计为空");
    const QString size = QString::fromUtf16(u"按换热管页 外径 %1 mm、壁厚 %2 mm")
                             .arg(QString::number(od, 'g', 10), QString::number(wall, 'g', 10));
    // The bore needs an outer diameter strictly above twice the wall: 25 and 2.5 pass, while 5 and
    // 2.5 do not, since 5 > 5 is false. Written as a negation, the test also catches a NaN.
    if (!(od > 2 * wall))
        return size + QString::fromUtf16(u"：外径不大于两倍壁厚，小计为空");
    return size;
}

void CTab4::ShowTubeSource()
{
    const QString source = TubeSource();
    SetDlgItemText(UBendPage::TubeSource, source);
    GetDlgItem(UBendPage::TubeSource)->setToolTip(source);
    setToolTip(source);
    // Each hint is rebuilt from its table text, so repeated calls replace the tube size instead of
    // piling it up.
    for (const PageField<UBendPage>& f : kFields)
        if (f.role == FieldRole::Result)
            Item<CEdit>(f.id)->SetHint(QString::fromUtf16(f.hint) + source);
}

VolumeContribution CTab4::Contribution() const { return ContributionOf<UBendPage>(kFields); }

// Lists the page's fields first, then the tube size, the grid's rows and the subtotals. The list
// comes back empty when AddFieldLines reports no values and the grid has no filled row.
QList<RecordLine> CTab4::RecordLines() const
{
    QList<RecordLine> lines;
    bool values = AddFieldLines<UBendPage>(lines, kFields);

    const QString blank = QString::fromUtf16(u"—");
    const auto shown = [&blank](const QString& text) {
        return text.trimmed().isEmpty() ? blank : text.trimmed();
    };
    QList<RecordLine> rows;
    for (int r = 1; r < m_pGrid->GetRowCount(); ++r) {
        const QString radius = m_pGrid->GetItemText(r, 0);
        const QString count = m_pGrid->GetItemText(r, 1);
        // A row with one cell filled is kept and shows a dash for the other, as in "150 / —".
        // Skipped rows still count in the numbering: with rows 1 and 3 filled, the record names
        // rows 1 and 3.
        if (radius.trimmed().isEmpty() && count.trimmed().isEmpty())
            continue;
        rows.append({QString::fromUtf16(u"第 %1 排 半径 (mm) / 数量").arg(r),
                     shown(radius) + QStringLiteral(" / ") + shown(count)});
    }
    if (!rows.isEmpty()) {
        values = true;
        lines.append({QString::fromUtf16(u"弯管外径 (mm)"), shown(m_strTubeOuterDiameter)});
        lines.append({QString::fromUtf16(u"弯管壁厚 (mm)"), shown(m_strTubeWallThickness)});
        lines += rows;
        lines.append({QString::fromUtf16(u"体积小计 (L，从壳体容积扣除)"),
                      shown(GetDlgItemText(UBendPage::VolumeSubtotal)),
                      FieldMark(UBendPage::VolumeSubtotal)});
        lines.append({QString::fromUtf16(u"容积小计 (L，累加到管程容积)"),
                      shown(GetDlgItemText(UBendPage::CapacitySubtotal)),
                      FieldMark(UBendPage::CapacitySubtotal)});
    }
    return values ? lines : QList<RecordLine>();
}

// Makes the grid's rows from the radius, pitch, count range and difference. All checks come before
// the first change to the grid, so every early return leaves the existing rows and subtotals as
// they were.
void CTab4::OnGenerate()
{
    ClearRangeMark();
    const UBendGeneration g =
        GenerateUBendRows(FieldView(GetDlgItemText(UBendPage::MinRadius)),
                          FieldView(GetDlgItemText(UBendPage::RowPitch)),
                          FieldView(GetDlgItemText(UBendPage::CountRange)),
                          FieldView(GetDlgItemText(UBendPage::CountDifference)));
    switch (g.outcome) {
    case UBendGeneration::Outcome::NoSeparator:
        // Without a separator the typed range is replaced by a sample that shows the expected
        // form; no rows are made until the button is pressed again.
        SetFieldText(UBendPage::CountRange, std::u16string(kSampleCountRange));
        return;
    case UBendGeneration::Outcome::ZeroDifference:
        ShowRangeMark(QString::fromUtf16(u"每排数差为 0，排与排之间没有可递增的数量：请填相邻两排"
                                         u"弯管数之差"));
        return;
    case UBendGeneration::Outcome::TooManyRows:
        ShowRangeMark(QString::fromUtf16(u"一次最多生成 %1 排").arg(kMaxUBendRows));
        return;
    case UBendGeneration::Outcome::Rows:
        break;
    }
    // For example, the range 5-1 with a difference of 1 gives no rows, and as 5 > 1 the message
    // asks for a negative difference. The first arg call fills both places marked %1.
    if (g.rows.empty()) {
        // The count runs the other way from the range: the rows already there stay.
        ShowRangeMark(QString::fromUtf16(u"数量范围 %1-%2 按每排数差 %3 给不出任何一排：从 %1 "
                                         u"到 %2 每排数差应为%4")
                          .arg(g.first)
                          .arg(g.last)
                          .arg(g.difference)
                          .arg(QString::fromUtf16(g.first > g.last ? u"负数" : u"正数")));
        return;
    }
    // A radius beyond the number range would fill the grid with "inf": say so and leave it.
    for (const UBendRowText& row : g.rows) {
        if (IsNonFiniteText(row.radius)) {
            ShowRangeMark(QString::fromUtf16(u"%1：最小半径与每排间距给出的弯管半径过大，未生成")
                              .arg(QString::fromUtf16(kNonFiniteNote)));
            return;
        }
    }
    const int rows = static_cast<int>(g.rows.size());
    // Shrinking to the header first drops the old cells. Without it, 3 new rows over 12 old ones
    // would leave old text in rows 4 to 10, and UpdateSubtotals would add those rows in.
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
    // The subtotals are blanked directly, because UpdateSubtotals would go through the ten empty
    // rows and write a formatted result.
    SetDlgItemText(UBendPage::VolumeSubtotal, QString());
    SetDlgItemText(UBendPage::CapacitySubtotal, QString());
}

void CTab4::OnAddRow()
{
    // The width is chosen from the count before the row is added. With ten data rows the count is
    // 11, which is not below 11, so the column narrows for the eleventh row, the first that does
    // not fit.
    m_pGrid->SetColumnWidth(1, m_pGrid->GetRowCount() < kMinDataRows + 1 ? kCountColumnWide
                                                                         : kCountColumnNarrow);
    const int row = m_pGrid->AppendRow();
    if (row >= 0 && row < m_pGrid->GetRowCount())
        m_pGrid->SetRowHeight(row, kDataRowHeight);
}

void CTab4::UpdateSubtotals()
{
    // This comes before the early return so that the label and hints follow a new tube size even
    // when the grid has no data rows.
    ShowTubeSource();
    const double od = FieldNumber(m_strTubeOuterDiameter);
    const double wall = FieldNumber(m_strTubeWallThickness);
    if (m_pGrid->GetRowCount() < 2) {
        SetDlgItemText(UBendPage::VolumeSubtotal, QString());
        SetDlgItemText(UBendPage::CapacitySubtotal, QString());
        return;
    }
    std::vector<UBendRow> rows;
    rows.reserve(static_cast<std::size_t>(m_pGrid->GetRowCount() - 1));
    // Empty rows are passed on as well, with whatever number FieldNumber gives for empty text.
    for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
        rows.push_back(
            {FieldNumber(m_pGrid->GetItemText(r, 0)), FieldNumber(m_pGrid->GetItemText(r, 1))});
    const UBendSubtotals s = SumUBends(od, wall, rows);
    SetFieldText(UBendPage::VolumeSubtotal, FormatPageResult(s.volume));
    SetFieldText(UBendPage::CapacitySubtotal, FormatPageResult(s.capacity));
}

void CTab4::ResetRowHeights()
{
    for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
        m_pGrid->SetRowHeight(r, kDataRowHeight);
}

// The range and the difference give no rows to make: say why at the range field, without a box.
void CTab4::ShowRangeMark(const QString& why)
{
    auto* range = Item<CEdit>(UBendPage::CountRange);
    range->SetMark(why);
    // The tip opens at the field's lower left corner. Its text is read after SetMark, so that it
    // can include the new reason.
    QToolTip::showText(range->mapToGlobal(QPoint(0, range->height())), range->ShownToolTip(),
                       range);
}

void CTab4::ClearRangeMark()
{
    auto* range = Item<CEdit>(UBendPage::CountRange);
    // This runs on each change of the range or the difference, so without a mark it returns early
    // and leaves a tooltip shown for something else alone.
    if (!range->IsMarked())
        return;
    range->SetMark(QString());
    QToolTip::hideText();
}

PageInputs CTab4::Inputs() const
{
    PageInputs in = CVolumePage::Inputs();
    if (ControlsPending())
        return in;
    for (int r = 1; r < m_pGrid->GetRowCount(); ++r)
        in.rows.append({m_pGrid->GetItemText(r, 0), m_pGrid->GetItemText(r, 1)});
    // Only empty rows at the end are dropped; gaps stay so that rows return to their places. With
    // rows 1 and 3 of ten filled, three entries remain. An untouched grid gives none, which
    // matches a default PageInputs, while a cell holding just spaces counts as typed.
    while (!in.rows.isEmpty() && in.rows.last().join(QString()).isEmpty())
        in.rows.removeLast();
    return in;
}

void CTab4::SetInputs(const PageInputs& inputs)
{
    CVolumePage::SetInputs(inputs);
    if (ControlsPending())
        return;
    const int rows = static_cast<int>(inputs.rows.size());
    m_pGrid->SetRowCount(1);
    // Fewer than ten saved rows are padded with empty ones: 3 rows give max(3, 10) + 1 = 11 with
    // the header.
    m_pGrid->SetRowCount(std::max(rows, kMinDataRows) + 1);
    for (int i = 0; i < rows; ++i) {
        // QList::value returns an empty string for a missing index, so a saved row with fewer than
        // two texts leaves the cell empty.
        m_pGrid->SetItemText(i + 1, 0, inputs.rows[i].value(0));
        m_pGrid->SetItemText(i + 1, 1, inputs.rows[i].value(1));
    }
    ResetRowHeights();
    m_pGrid->SetColumnWidth(1, rows > kMinDataRows ? kCountColumnNarrow : kCountColumnWide);
    m_pGrid->Refresh();
    UpdateSubtotals();
}
