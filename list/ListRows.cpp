#include "list/ListRows.h"

#include <algorithm>

#include "classify/NumberText.h"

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
                std::vector<std::size_t>& vessels, bool* regroup)
{
    SortUnique(vessels);
    std::vector<std::size_t> done;
    for (std::size_t v : vessels) {
        if (v >= classified.vesselRows.size() || classified.vesselRows[v].empty())
            continue;
        const std::size_t row = classified.vesselRows[v].front();
        if (regroup && (*regroup || RegroupsVessels(list, classified, row))) {
            *regroup = true;
            return;
        }
        ReclassifyRow(list, classified, row);
        done.push_back(classified.rows[row].vessel);
    }
    vessels.insert(vessels.end(), done.begin(), done.end());
    SortUnique(vessels);
}

} // namespace

bool RegroupsVessels(const EquipmentList& list, const ClassifiedList& classified, std::size_t row)
{
    const auto tag = list.header.Column(ColumnMeaning::Tag);
    const auto blank = [&](std::size_t r) {
        return r < list.rows.size()
               && (!tag || *tag >= list.rows[r].size()
                   || TrimWideSpace(list.rows[r][*tag]).empty());
    };
    if (blank(row) || blank(row + 1))
        return true;
    if (row >= classified.rows.size())
        return false;
    const std::size_t v = classified.rows[row].vessel;
    if (v >= classified.vessels.size() || v >= classified.vesselRows.size())
        return false;
    return classified.vessels[v].identity.tag.empty()
           || (classified.vesselRows[v].size() > 1 && blank(classified.vesselRows[v].back()));
}

std::vector<std::size_t> InsertClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                              const std::vector<std::size_t>& at,
                                              std::vector<TakenRow> rows, bool* regroup)
{
    std::vector<std::size_t> touched;
    const std::size_t count = std::min(at.size(), rows.size());
    if (count == 0)
        return touched;
    const std::size_t before = list.rows.size(), after = before + count;
    const std::size_t width = list.header.keys.size();
    const bool counted = classified.rows.size() == before;
    if (list.sourceRows.size() < before)
        list.sourceRows.resize(before);
    if (classified.rows.size() < before)
        classified.rows.resize(before);
    // In place from the end: each old row moves once, by the new rows before it, and the rows
    // above the first new one stay where they are.
    list.rows.resize(after);
    list.sourceRows.resize(after);
    classified.rows.resize(after);
    std::vector<std::size_t> map(before);
    std::size_t old = before;
    for (std::size_t k = count; k-- > 0;) {
        const std::size_t at_k = std::min(at[k], after - count + k);
        const std::size_t firstOld = at_k - k;
        for (std::size_t i = old; i-- > firstOld;) {
            const std::size_t to = i + k + 1;
            list.rows[to] = std::move(list.rows[i]);
            list.sourceRows[to] = list.sourceRows[i];
            classified.rows[to] = std::move(classified.rows[i]);
            map[i] = to;
        }
        old = firstOld;
        list.rows[at_k] = std::move(rows[k].cells);
        if (list.rows[at_k].size() < width)
            list.rows[at_k].resize(width);
        list.sourceRows[at_k] = rows[k].sourceRow;
        classified.rows[at_k] = RowVerdict{};
        classified.rows[at_k].vessel = SIZE_MAX;
    }
    for (std::size_t i = 0; i < old; ++i)
        map[i] = i;
    Renumber(classified, map);
    // New rows have no category until they are read.
    if (counted)
        classified.unclassified += count;
    for (std::size_t j = 0; j < count; ++j) {
        const std::size_t row = std::min(at[j], after - count + j);
        if (regroup && RegroupsVessels(list, classified, row)) {
            *regroup = true;
            return {};
        }
        ReclassifyRow(list, classified, row);
        touched.push_back(classified.rows[row].vessel);
    }
    SortUnique(touched);
    return touched;
}

std::vector<TakenRow> RemoveClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                           const std::vector<std::size_t>& at,
                                           std::vector<std::size_t>* touched, bool* regroup)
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
            taken.push_back(
                {std::move(list.rows[i]), i < list.sourceRows.size() ? list.sourceRows[i] : 0});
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
    // The row now where each run was, and the one above, may regroup with blank 位号 around.
    if (regroup)
        for (std::size_t k = 0; k < at.size() && !*regroup; ++k) {
            const std::size_t now = at[k] - k;
            *regroup = RegroupsVessels(list, classified, now)
                       || (now > 0 && RegroupsVessels(list, classified, now - 1));
        }
    if (regroup && *regroup)
        return taken;
    Reclassify(list, classified, vessels, regroup);
    if (regroup && *regroup)
        return taken;
    if (touched)
        *touched = std::move(vessels);
    return taken;
}

void ReserveRows(EquipmentList& list, ClassifiedList& classified)
{
    const std::size_t room = list.rows.size() + list.rows.size() / 4 + 64;
    list.rows.reserve(room);
    list.sourceRows.reserve(room);
    classified.rows.reserve(room);
}

std::size_t VesselCount(const ClassifiedList& classified)
{
    return static_cast<std::size_t>(std::count_if(classified.vesselRows.begin(),
                                                  classified.vesselRows.end(),
                                                  [](const auto& rows) { return !rows.empty(); }));
}
