#include "list/ListRows.h"

#include <algorithm>

namespace {

// Each vessel's rows renumbered through `map` (SIZE_MAX: the row is gone).
void Renumber(ClassifiedList& classified, const std::vector<std::size_t>& map)
{
    for (std::vector<std::size_t>& rows : classified.vesselRows) {
        std::size_t k = 0;
        for (std::size_t r : rows)
            if (const std::size_t to = map[r]; to != SIZE_MAX)
                rows[k++] = to;
        rows.resize(k);
    }
}

void SortUnique(std::vector<std::size_t>& v)
{
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
}

// The vessels classified again, through one row of each (its vessel is read again whole).
void Reclassify(const EquipmentList& list, ClassifiedList& classified,
                std::vector<std::size_t>& vessels)
{
    SortUnique(vessels);
    std::vector<std::size_t> done;
    for (std::size_t v : vessels) {
        if (v >= classified.vesselRows.size() || classified.vesselRows[v].empty())
            continue;
        const std::size_t row = classified.vesselRows[v].front();
        ReclassifyRow(list, classified, row);
        done.push_back(classified.rows[row].vessel);
    }
    vessels.insert(vessels.end(), done.begin(), done.end());
    SortUnique(vessels);
}

} // namespace

std::vector<std::size_t> InsertClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                              const std::vector<std::size_t>& at,
                                              std::vector<TakenRow> rows)
{
    std::vector<std::size_t> touched;
    const std::size_t count = std::min(at.size(), rows.size());
    if (count == 0)
        return touched;
    const std::size_t before = list.rows.size(), after = before + count;
    const std::size_t width = list.header.keys.size();
    // One pass that merges the old rows with the new ones, rather than an insert per row.
    std::vector<ListCells> cells(after);
    std::vector<std::size_t> sources(after);
    std::vector<RowVerdict> verdicts(after);
    std::vector<std::size_t> map(before);
    std::size_t old = 0, k = 0;
    for (std::size_t i = 0; i < after; ++i) {
        if (k < count && (at[k] == i || old == before)) {
            cells[i] = std::move(rows[k].cells);
            if (cells[i].size() < width)
                cells[i].resize(width);
            sources[i] = rows[k].sourceRow;
            verdicts[i].vessel = SIZE_MAX;
            ++k;
            continue;
        }
        cells[i] = std::move(list.rows[old]);
        sources[i] = old < list.sourceRows.size() ? list.sourceRows[old] : 0;
        if (old < classified.rows.size())
            verdicts[i] = std::move(classified.rows[old]);
        map[old++] = i;
    }
    const bool counted = classified.rows.size() == before;
    list.rows = std::move(cells);
    list.sourceRows = std::move(sources);
    classified.rows = std::move(verdicts);
    Renumber(classified, map);
    // New rows have no category until they are read.
    if (counted)
        classified.unclassified += count;
    for (std::size_t j = 0; j < k; ++j) {
        const std::size_t row = std::min(at[j], after - 1);
        ReclassifyRow(list, classified, row);
        touched.push_back(classified.rows[row].vessel);
    }
    SortUnique(touched);
    return touched;
}

std::vector<TakenRow> RemoveClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                           const std::vector<std::size_t>& at,
                                           std::vector<std::size_t>* touched)
{
    std::vector<TakenRow> taken;
    std::vector<std::size_t> vessels;
    const std::size_t before = list.rows.size();
    std::vector<std::size_t> map(before);
    std::size_t k = 0, kept = 0;
    const bool counted = classified.rows.size() == before;
    for (std::size_t i = 0; i < before; ++i) {
        if (k < at.size() && at[k] == i) {
            ++k;
            map[i] = SIZE_MAX;
            taken.push_back({std::move(list.rows[i]),
                             i < list.sourceRows.size() ? list.sourceRows[i] : 0});
            if (i < classified.rows.size()) {
                vessels.push_back(classified.rows[i].vessel);
                if (counted && !classified.rows[i].classified)
                    --classified.unclassified;
            }
            continue;
        }
        map[i] = kept;
        if (kept != i) {
            list.rows[kept] = std::move(list.rows[i]);
            if (i < list.sourceRows.size())
                list.sourceRows[kept] = list.sourceRows[i];
            if (i < classified.rows.size())
                classified.rows[kept] = std::move(classified.rows[i]);
        }
        ++kept;
    }
    if (taken.empty())
        return taken;
    list.rows.resize(kept);
    list.sourceRows.resize(std::min(list.sourceRows.size(), kept));
    classified.rows.resize(std::min(classified.rows.size(), kept));
    Renumber(classified, map);
    for (std::size_t v : vessels) {
        if (v >= classified.vesselRows.size() || !classified.vesselRows[v].empty())
            continue;
        // A vessel left without rows: its tag names no vessel any more.
        const auto it = classified.vesselOfTag.find(classified.vessels[v].identity.tag);
        if (it != classified.vesselOfTag.end() && it->second == v)
            classified.vesselOfTag.erase(it);
        classified.vessels[v] = Vessel{};
    }
    Reclassify(list, classified, vessels);
    if (touched)
        *touched = std::move(vessels);
    return taken;
}

std::size_t VesselCount(const ClassifiedList& classified)
{
    return static_cast<std::size_t>(std::count_if(classified.vesselRows.begin(),
                                                  classified.vesselRows.end(),
                                                  [](const auto& rows) { return !rows.empty(); }));
}
