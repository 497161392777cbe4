#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "list/ListTable.h"

// What a column of an equipment list holds, recognised from its header text. One table
// (ColumnMeanings) names every meaning with its Chinese and English header names, the unit
// family it takes and whether it is a result we write; a new column is one more row there.

enum class ColumnMeaning {
    None,
    Tag,             // 位号
    Name,            // 设备名称
    Chamber,         // 腔: 壳程 / 管程 / 夹套…
    Medium,          // 介质
    Group,           // 介质组别: an input, and the result of the group used
    DesignPressure,  // 设计压力
    WorkingPressure, // 最高工作压力
    Volume,          // 容积
    InnerDiameter,   // 内径
    PressureGrade,   // 压力等级 (result)
    Category,        // 类别 (result)
    WholeCategory,   // 整台类别 (result)
    Basis,           // 判定依据 (result)
    Remark,          // 备注 (result)
    MediumState, // 介质状态: 气体, 液化气体, 液体（最高工作温度 ≥ / < 标准沸点）
    GroupBasis, // 组别依据 (result): why the group, "氢：爆炸危害 → 第一组"
};

enum class UnitFamily { None, Pressure, Volume, Length };

// Unknown: the header names a unit we do not read ("MPa(A)", "psi"); its cells are not read.
enum class ListUnit { None, MPa, kPa, bar, CubicMetre, Litre, Millimetre, Unknown };

// The chamber a column belongs to when an exchanger is one row with 壳程…/管程… column pairs.
enum class ColumnSide { Any, Shell, Tube };

struct ColumnMeaningInfo
{
    ColumnMeaning meaning;
    // The header we write for it; the first of the recognised names.
    std::u16string_view header;
    // Further names it is recognised by, compared after NormalizeHeader.
    std::span<const std::u16string_view> names;
    UnitFamily units;
    bool result;   // a result column: filled by the classification, not read as input
    bool required; // a list without it cannot be classified
};

std::span<const ColumnMeaningInfo> ColumnMeanings();
const ColumnMeaningInfo& MeaningInfo(ColumnMeaning meaning);

// The result columns in the order they are written.
std::span<const ColumnMeaning> ResultColumns();

struct ColumnKey
{
    ColumnMeaning meaning = ColumnMeaning::None;
    ColumnSide side = ColumnSide::Any;
    ListUnit unit = ListUnit::None; // None: the header named no unit

    bool operator==(const ColumnKey&) const = default;
};

// The header text without white space, brackets and their unit, ASCII letters in lower case and
// full-width forms as ASCII: "设计压力（MPa(G)）" -> "设计压力".
std::u16string NormalizeHeader(std::u16string_view text);

// The meaning, side and unit of one header cell ("壳程设计压力 MPa(G)", "Volume (m3)").
ColumnKey RecognizeHeader(std::u16string_view text);

// The unit a text names as a header names it ("MPa", "MPa(G)", "m³", "升"); none for text that
// names no unit we read.
std::optional<ListUnit> UnitOfText(std::u16string_view text);

// The family a unit belongs to.
UnitFamily FamilyOf(ListUnit unit);

// "MPa", "kPa", "bar", "m³", "L", "mm"; empty for None.
std::u16string_view UnitText(ListUnit unit);

// A value in `unit` in the program's own unit (MPa, L, mm); `unit` None is taken as the family's
// default (MPa, m³, mm).
double ToProgramUnit(double value, ListUnit unit, UnitFamily family);
ListUnit DefaultUnit(UnitFamily family);
// The power of ten ToProgramUnit multiplies by: 3 for m³, -3 for kPa, -1 for bar, 0 otherwise.
int ProgramUnitExponent(ListUnit unit, UnitFamily family);

// Where the header is and what each column means.
struct ListHeader
{
    bool found = false;
    std::size_t row = 0;  // the header's row in the table
    std::size_t rows = 1; // 2 when a second row under merged cells names 壳程 / 管程 or units
    std::vector<std::u16string> texts; // each column's header as it reads (two rows joined)
    std::vector<ColumnKey> keys;
    // Columns that claim one meaning (and side) with another column, and meanings a list needs
    // that no column has: then the columns must be mapped by hand.
    std::vector<std::size_t> duplicates;
    std::vector<ColumnMeaning> missing;

    bool Usable() const { return found && duplicates.empty() && missing.empty(); }
    // The first column of the meaning and side; none when there is none.
    std::optional<std::size_t> Column(ColumnMeaning meaning,
                                      ColumnSide side = ColumnSide::Any) const;
};

// The header among the first rows: the first row that names a tag and a pressure or a volume
// column; a row under it is joined when it only adds sides or units (merged cells above).
ListHeader FindHeader(const ListTable& table, std::size_t searchRows = 30);

// The header with its keys set by hand (the column-mapping dialog), its duplicates and missing
// meanings found again.
void CheckHeader(ListHeader& header);

// The units taken where a column's header names none ("容积列未注单位，按 m³ 读取"), so that a
// reading the header did not state is said; empty when every unit is named.
std::u16string UnitAssumptions(const ListHeader& header);

// What is wrong with the header, for the message ("缺少列：设计压力；两列都表示：容积（第 5、6
// 列）").
std::u16string HeaderProblem(const ListHeader& header);
