#pragma once

#include <cstddef>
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

// Whether classifying `row` again regroups the list's vessels: a row of blank 位号 (which may
// belong to the vessel above), or one next to such a row, is read with the whole list.
bool RegroupsVessels(const EquipmentList& list, const ClassifiedList& classified, std::size_t row);

// `rows` put in so that rows[i] ends at index at[i] (ascending, distinct, each at most the size
// the list then has); the vessels they join are classified again. Returns those vessels.
// Where a row regroups the vessels and `regroup` is given, nothing is classified: *regroup is
// set and the caller classifies the whole list (the verdicts of the other rows moved with them,
// the new rows have none).
std::vector<std::size_t> InsertClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                              const std::vector<std::size_t>& at,
                                              std::vector<TakenRow> rows, bool* regroup = nullptr);

// The rows at `at` (ascending, distinct) taken out, in that order; the vessels they leave are
// classified again. `touched` receives the vessels classified again (a vessel left without rows
// keeps its index, empty); `regroup` as above.
std::vector<TakenRow> RemoveClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                           const std::vector<std::size_t>& at,
                                           std::vector<std::size_t>* touched = nullptr,
                                           bool* regroup = nullptr);

// Room for rows to come without moving every row's verdict when one is put in: called where the
// list is made (off the user-interface thread), a quarter more than it has.
void ReserveRows(EquipmentList& list, ClassifiedList& classified);

// The vessels that still have rows (one left without rows keeps its index).
std::size_t VesselCount(const ClassifiedList& classified);
