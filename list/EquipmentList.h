#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "classify/Vessel.h"
#include "list/ListColumns.h"
#include "list/ListTable.h"
#include "media/OwnMedia.h"

// An equipment list (设备一览表) as the user's file holds it: the rows above the header (a
// title), the header, and the data rows as text. Rows are classified through ClassifyVessel,
// gathered into vessels by 位号, so that a list, the main form and the command line agree.

// The user's own media with an index of their names and aliases as compared (normalised), made
// once when the media are set, so that a row's look-up costs the same with 20,000 own media as
// with none. A name is found before an alias, the first medium of a name before later ones.
class OwnMediaSet
{
public:
    OwnMediaSet() = default;
    OwnMediaSet(std::vector<OwnMedium> media); // NOLINT: a set is its media
    OwnMediaSet(std::initializer_list<OwnMedium> media) : OwnMediaSet(std::vector<OwnMedium>(media))
    {}

    const std::vector<OwnMedium>& Media() const { return m_media; }
    bool empty() const { return m_media.empty(); }
    std::size_t size() const { return m_media.size(); }
    const OwnMedium* Find(std::u16string_view name) const;

    bool operator==(const std::vector<OwnMedium>& other) const { return m_media == other; }

private:
    std::vector<OwnMedium> m_media;
    std::unordered_map<std::u16string, std::size_t> m_byName, m_byAlias;
};

struct EquipmentList
{
    std::vector<ListCells> preamble;    // rows above the header, kept for writing back
    std::vector<ListCells> headerCells; // the header row(s) as read
    ListHeader header;
    std::vector<ListCells> rows;         // data rows, each as wide as the header
    std::vector<std::size_t> sourceRows; // each data row's row number in the file, from 1
    std::vector<CellRange> merges;       // the file's merged areas, by its rows
    // The user's own media, for a medium the built-in table does not hold; the table's grading
    // is used for every name it has.
    OwnMediaSet ownMedia;
};

// The list of a read table with its header found. Blank rows are left out; a row is padded or
// kept wider than the header as it came.
EquipmentList MakeEquipmentList(const ListTable& table, const ListHeader& header);
EquipmentList MakeEquipmentList(ListTable&& table, const ListHeader& header); // takes its rows

// A cell that does not read as it stands, with its reason ("只读取了 1；小数点请用半角 .").
struct CellMark
{
    std::size_t column = 0;
    std::u16string reason;
};

// One chamber a row gives: a row per chamber gives one, a row of an exchanger in column pairs or
// "1.6/2.5" pairs gives two.
struct RowChamber : ClassifiedChamber
{
    bool readable = true; // every value it needs was read whole
    bool vacuum = false;  // FV, 真空 or a negative pressure
    double designMPa = 0.0;
    double workingMPa = -1.0; // negative when not given
};

struct RowVerdict
{
    std::vector<RowChamber> chambers;
    std::vector<CellMark> marks;
    std::size_t vessel = 0;  // index of the row's vessel among ClassifiedList::vessels
    bool classified = false; // every chamber of the row has a category
    // The result columns' texts, in ResultColumns() order.
    std::u16string group, grade, category, whole, basis, remark;
    std::u16string groupBasis; // 组别依据: each chamber's reason
    // Why the row has no category (first reason), for the command line; empty when classified.
    std::u16string reason;
};

struct ClassifiedList
{
    Regulation regulation = Regulation::TSG21_2016;
    std::vector<RowVerdict> rows;
    std::vector<Vessel> vessels;
    std::vector<std::vector<std::size_t>> vesselRows; // each vessel's rows, in list order
    std::unordered_map<std::u16string, std::size_t> vesselOfTag; // a tag's vessel
    std::size_t unclassified = 0;
};

// Every row classified under `regulation`. `progress`, when given, is told the rows done of all
// now and then, for a list read in the background.
ClassifiedList ClassifyList(const EquipmentList& list, Regulation regulation,
                            const std::function<void(std::size_t, std::size_t)>& progress = {});

// The same with the rows' results alone (their texts and reasons, each row's vessel index), for
// a list written and then left: no vessels, chambers or marks are kept, each let go as soon as
// its rows' results are made, so that classifying adds little to the list's own memory.
ClassifiedList ClassifyListResults(const EquipmentList& list, Regulation regulation);

// The group a list cell gives: "1", "2", "第一组", "第二组介质", "一", "Ⅱ"; None for text that
// names no group (an empty cell included).
MediumGroup GroupOfText(std::u16string_view text);

// A vessel as rows of a list with `header`, every value the header has a column for, in that
// column's unit: one row per chamber, or a row per two chambers where the header has 壳程…/管程…
// column pairs. The group written is the one the chamber's verdict used, the state beside it, so
// that the rows read back (VesselOfRows) as the same vessel with the same verdict. A chamber after
// the first that holds neither a pressure nor a volume (the form's empty tube side) gives no row.
std::vector<ListCells> RowCellsOfVessel(const Vessel& vessel, const ListHeader& header);

// The vessel that rows of `list` (by index) state, read as ClassifyList reads them: the identity's
// tag and name from the first row, each row's chambers in order.
Vessel VesselOfRows(const EquipmentList& list, const std::vector<std::size_t>& rows,
                    Regulation regulation);

// A value in the program's unit written for a column of `unit` so that it reads back as the same
// double; empty for no number.
std::u16string ListNumberText(double programValue, ListUnit unit, UnitFamily family);

// The list as the user's columns then the result columns not already there, each filled; the
// rows above the header and the header as they were, and the file's merged areas that still
// cover rows as they came and one text. No cell passes the reader's limit: a result that would
// is shortened, marked "…", and the user's own 备注 stays whole.
ListTable ResultTable(const EquipmentList& list, const ClassifiedList& classified);
// The same, taking the list's rows rather than copying them.
ListTable ResultTable(EquipmentList&& list, const ClassifiedList& classified);
// Where each result goes: a column of the list by the same meaning, or a new one right of every
// cell the list has (also of cells beyond its header), from `first` to `next`.
struct ResultPlaces
{
    std::vector<std::pair<ColumnMeaning, std::size_t>> targets;
    std::size_t first = 0, next = 0;
};
ResultPlaces PlacesOfResults(const EquipmentList& list);

// The rows of ResultTable one at a time and in order (merges aside), as views that hold while
// `row` runs: for a file written row by row, without a table of copies of every cell.
// `from` and `to` limit them to the written rows [from, to), counted from the first row above the
// header, so that parts of the file can be made apart; `places`, when given, saves finding them
// again for each part.
void ForEachResultRow(const EquipmentList& list, const ClassifiedList& classified,
                      const std::function<void(std::span<const std::u16string_view>)>& row,
                      std::size_t from = 0, std::size_t to = SIZE_MAX,
                      const ResultPlaces* places = nullptr);

// A data row classified: its block, its index among the list's rows, its cells as ResultTable
// has them (views that hold while the call runs) and its verdict.
using ClassifiedRowSink = std::function<void(
    std::size_t block, std::size_t row, std::span<const std::u16string_view>, const RowVerdict&)>;
// Every data row classified as ClassifyListResults classifies it and handed to `each` as soon as
// its vessel is, then let go: for a file written as the list is read, keeping no results.
// The vessels are classified in blocks on every core: `each` runs on several threads at once, a
// block's rows on one thread, in no order between blocks. `start` is first told how many blocks
// there are.
void ForEachClassifiedRow(const EquipmentList& list, Regulation regulation,
                          const std::function<void(std::size_t)>& start,
                          const ClassifiedRowSink& each);
// The rows ResultTable has: those above the header, the header and the data rows.
std::size_t ResultRowCount(const EquipmentList& list);

// A 备注 cell of the user's with our remark: the user's text whole, then ours after "；" as far
// as the cell's limit lets it (cut, ending "…"); as the window, the register and the files show
// it.
std::u16string RemarkCell(const std::u16string& user, const std::u16string& ours);

// The result value of `meaning` for a row.
const std::u16string& ResultText(const RowVerdict& row, ColumnMeaning meaning);
