#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "list/EquipmentList.h"

// Rows put into and taken out of a classified list, each change costing the vessels it touches:
// the rows of other vessels keep their verdicts, only their indices move.

// A row taken out, with its row number in the file (0 for a row added since), so that an undo
// gives it back as it was.
struct TakenRow
{
    ListCells cells;
    std::size_t sourceRow = 0;
};

// The rows of a list are gathered into vessels by 位号; a row of blank 位号 is another chamber of
// the vessel of the row above when each of its chambers is named and none is one the vessel has,
// and a vessel alone otherwise. Rows put in, taken out or edited regroup and classify again the
// vessels whose rows change: the vessel above, the rows of blank 位号 below that may join or leave
// it, those of the rows' 位号. The results are those of the list classified whole.

// `rows` put in so that rows[i] ends at index at[i] (ascending, distinct, each at most the size
// the list then has). Returns the vessels classified again.
// Where more than `most` rows would be read again and `whole` is given, none is: *whole is set
// and the caller classifies the whole list (the verdicts of the other rows moved with them, the
// new rows have none).
std::vector<std::size_t> InsertClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                              const std::vector<std::size_t>& at,
                                              std::vector<TakenRow> rows,
                                              std::size_t most = SIZE_MAX, bool* whole = nullptr);

// The rows at `at` (ascending, distinct) taken out, in that order. `touched` receives the
// vessels classified again (a vessel left without rows keeps its index, empty); `most` and
// `whole` as above; `verdicts` the verdicts the rows had, for the caller to let go elsewhere
// (thousands of them take longer to free than a frame).
std::vector<TakenRow> RemoveClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                           const std::vector<std::size_t>& at,
                                           std::vector<std::size_t>* touched = nullptr,
                                           std::size_t most = SIZE_MAX, bool* whole = nullptr,
                                           std::vector<RowVerdict>* verdicts = nullptr);

// The vessels classified again after the cells of `row` changed, which may have moved it, or the
// rows of blank 位号 below it, to another vessel. Returns them.
std::vector<std::size_t> ReclassifyEditedRow(EquipmentList& list, ClassifiedList& classified,
                                             std::size_t row);

// Room for rows and vessels to come without moving every row's verdict when one is put in:
// called where the list is classified (off the user-interface thread), a quarter more than it has.
void ReserveRows(EquipmentList& list, ClassifiedList& classified);

// The vessels that still have rows (one left without rows keeps its index).
std::size_t VesselCount(const ClassifiedList& classified);
