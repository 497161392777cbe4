#include "list/ListRows.h"

#include <algorithm>
#include <string>
#include <unordered_map>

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

// A row's 位号 as the vessels are gathered by it.
std::u16string_view TagOf(const EquipmentList& list, std::size_t row)
{
    const auto column = list.header.Column(ColumnMeaning::Tag);
    if (!column || row >= list.rows.size() || *column >= list.rows[row].size())
        return {};
    return TrimWideSpace(list.rows[row][*column]);
}

// What an edit of rows may have regrouped: a row of blank 位号 belongs to the vessel of the first
// row above it with a 位号 (its owner) when it and the blank rows between are that vessel's other
// chambers, and is a vessel alone otherwise.
struct Regrouped
{
    std::vector<std::u16string> tags; // the vessels of these 位号 may have gained or lost rows
    std::vector<std::size_t> rows;    // rows of the list as it is now, read again
    std::vector<std::size_t> vessels; // vessels that lost rows taken out
    bool counted = true;              // classified.unclassified counts every row
    // Beyond this many rows to read again none is read: *whole is set for the caller to classify
    // the whole list.
    std::size_t most = SIZE_MAX;
    bool* whole = nullptr;
};

// The 位号 owning the blank rows below `row` noted in `into`: the first 位号 above it. The walk
// ends early at `stop`, a row walked from before, which answered for the rows above it.
void NoteOwnerAbove(const EquipmentList& list, std::size_t row, std::size_t stop, Regrouped& into)
{
    for (std::size_t r = row; r-- > 0 && (stop == SIZE_MAX || r > stop);) {
        if (const std::u16string_view tag = TagOf(list, r); !tag.empty()) {
            into.tags.emplace_back(tag);
            return;
        }
    }
}

// Rows moved into another list for a while, and moved back however that ends.
class LentRows
{
public:
    LentRows(EquipmentList& list, EquipmentList& to) : m_list(list), m_to(to)
    {
        m_to.header = m_list.header;
        m_to.ownMedia = std::move(m_list.ownMedia);
    }
    ~LentRows()
    {
        for (std::size_t k = 0; k < m_from.size(); ++k)
            if (m_from[k] != SIZE_MAX)
                m_list.rows[m_from[k]] = std::move(m_to.rows[k]);
        m_list.ownMedia = std::move(m_to.ownMedia);
    }
    LentRows(const LentRows&) = delete;
    LentRows& operator=(const LentRows&) = delete;

    // Row `row` of the list next, or a row of nothing for SIZE_MAX.
    void Lend(std::size_t row)
    {
        m_from.push_back(row);
        if (row == SIZE_MAX) {
            m_to.rows.emplace_back(m_list.header.keys.size());
            m_to.sourceRows.push_back(0);
            return;
        }
        m_to.rows.push_back(std::move(m_list.rows[row]));
        m_to.sourceRows.push_back(row < m_list.sourceRows.size() ? m_list.sourceRows[row] : 0);
    }

private:
    EquipmentList& m_list;
    EquipmentList& m_to;
    std::vector<std::size_t> m_from; // each lent row's place in the list
};

// The vessels an edit regrouped gathered and classified again, each through the rows it may now
// have: those with a 位号 of `changed.tags` and the blank rows below each, the rows read again and
// the blank rows at the top of the list that lost their vessel. They are classified as a list of
// their own, laid out so that it gathers them as the whole list does: each vessel's rows in
// order, a blank row after the row above it. Returns the vessels classified again.
std::vector<std::size_t> Regroup(EquipmentList& list, ClassifiedList& classified, Regrouped changed)
{
    const std::size_t n = list.rows.size();
    if (classified.rows.size() < n) {
        classified.rows.resize(n);
        changed.counted = false;
    }
    const auto blank = [&](std::size_t r) { return TagOf(list, r).empty(); };
    // Blank rows above the first 位号 are each a vessel alone.
    std::size_t firstTagged = 0;
    while (firstTagged < n && blank(firstTagged))
        ++firstTagged;
    const auto vesselOf = [&](std::size_t r) {
        const std::size_t v = classified.rows[r].vessel;
        return v < classified.vesselRows.size() ? v : SIZE_MAX;
    };
    for (std::size_t r : changed.rows) {
        if (r >= n)
            continue;
        if (const std::u16string_view tag = TagOf(list, r); !tag.empty())
            changed.tags.emplace_back(tag);
        else if (r > firstTagged)
            NoteOwnerAbove(list, r, SIZE_MAX, changed);
    }

    // Rows that must be read again wherever they stand: those changed, and those of a vessel
    // that loses rows.
    constexpr char kChanged = 1, kMust = 2;
    std::vector<char> mark(n);
    for (std::size_t r : changed.rows)
        if (r < n)
            mark[r] |= kChanged | kMust;
    // Whether an unchanged blank row stands alone however the vessel above it changed: a
    // chamber without a name, or one a row of the 位号 above already has. The blank rows after
    // it stand alone too, and need no reading again unless they must.
    const auto standsAlone = [&](std::size_t r, const std::vector<std::u16string>& above) {
        if ((mark[r] & kChanged) || vesselOf(r) == SIZE_MAX || classified.rows[r].chambers.empty())
            return false;
        for (const RowChamber& rc : classified.rows[r].chambers)
            if (rc.chamber.name.empty()
                || std::find(above.begin(), above.end(), rc.chamber.name) != above.end())
                return true;
        return false;
    };
    std::unordered_map<std::u16string_view, std::vector<std::size_t>> changedOfTag;
    for (std::size_t r : changed.rows)
        if (r < n)
            if (const std::u16string_view tag = TagOf(list, r); !tag.empty())
                changedOfTag[tag].push_back(r);
    std::vector<std::size_t> top; // blank rows at the top read again
    std::vector<std::size_t> layout, old;
    for (;;) {
        std::sort(changed.tags.begin(), changed.tags.end());
        changed.tags.erase(std::unique(changed.tags.begin(), changed.tags.end()),
                           changed.tags.end());
        for (std::size_t r : changed.rows)
            if (r < firstTagged)
                top.push_back(r);
        SortUnique(top);
        // The rows as the list of their own has them; a row of nothing first keeps a blank row
        // that is not the list's first from reading as the first.
        layout.clear();
        if (!top.empty() && top.front() != 0)
            layout.push_back(SIZE_MAX);
        layout.insert(layout.end(), top.begin(), top.end());
        for (const std::u16string& tag : changed.tags) {
            if (changed.whole && layout.size() > changed.most)
                break; // left to the whole list
            std::vector<std::size_t> own;
            if (const auto it = classified.vesselOfTag.find(tag);
                it != classified.vesselOfTag.end() && it->second < classified.vesselRows.size())
                for (std::size_t r : classified.vesselRows[it->second])
                    if (TagOf(list, r) == tag)
                        own.push_back(r);
            if (const auto it = changedOfTag.find(tag); it != changedOfTag.end())
                own.insert(own.end(), it->second.begin(), it->second.end());
            SortUnique(own);
            std::vector<std::u16string> names; // of the unchanged rows of the 位号 so far
            for (std::size_t r : own) {
                layout.push_back(r);
                if (!(mark[r] & kChanged) && vesselOf(r) != SIZE_MAX)
                    for (const RowChamber& rc : classified.rows[r].chambers)
                        names.push_back(rc.chamber.name);
                bool alone = false;
                for (std::size_t b = r + 1; b < n && blank(b); ++b) {
                    if (!alone || (mark[b] & kMust))
                        layout.push_back(b);
                    alone = alone || standsAlone(b, names);
                }
            }
        }
        // Every row of a vessel that loses rows is read again with them, wherever it went.
        std::vector<bool> laid(n);
        for (std::size_t r : layout)
            if (r != SIZE_MAX)
                laid[r] = true;
        old = changed.vessels;
        for (std::size_t r : layout)
            if (r != SIZE_MAX)
                if (const std::size_t v = vesselOf(r); v != SIZE_MAX)
                    old.push_back(v);
        SortUnique(old);
        bool more = false;
        for (std::size_t v : old)
            for (std::size_t r : classified.vesselRows[v]) {
                if (laid[r])
                    continue;
                more = true;
                mark[r] |= kMust;
                if (r < firstTagged)
                    top.push_back(r);
                else if (const std::u16string_view tag = TagOf(list, r); !tag.empty())
                    changed.tags.emplace_back(tag);
                else
                    NoteOwnerAbove(list, r, SIZE_MAX, changed);
                laid[r] = true;
            }
        if (!more || (changed.whole && layout.size() > changed.most))
            break;
    }

    if (changed.whole && layout.size() > changed.most) {
        *changed.whole = true;
        return {};
    }
    EquipmentList own;
    ClassifiedList result;
    {
        LentRows lent(list, own);
        for (std::size_t r : layout)
            lent.Lend(r);
        result = ClassifyList(own, classified.regulation);
    }

    // The vessels of the rows read again are let go, then given to the vessels found, a vessel
    // of a 位号 keeping its index.
    std::size_t was = 0;
    for (std::size_t r : layout)
        if (r != SIZE_MAX)
            was += !classified.rows[r].classified;
    std::unordered_map<std::u16string, std::size_t> indexOfTag;
    for (const std::u16string& tag : changed.tags)
        if (const auto it = classified.vesselOfTag.find(tag); it != classified.vesselOfTag.end()) {
            indexOfTag.emplace(tag, it->second);
            classified.vesselOfTag.erase(it);
        }
    for (std::size_t v : old) {
        if (v < classified.vessels.size()) {
            const auto it = classified.vesselOfTag.find(classified.vessels[v].identity.tag);
            if (it != classified.vesselOfTag.end() && it->second == v)
                classified.vesselOfTag.erase(it);
            classified.vessels[v] = Vessel{};
        }
        classified.vesselRows[v].clear();
    }
    // Vessels of a 位号 take their index first, then the others the indices left.
    std::vector<std::size_t> index(result.vesselRows.size(), SIZE_MAX);
    std::vector<bool> taken(classified.vesselRows.size());
    for (std::size_t s = 0; s < result.vesselRows.size(); ++s) {
        const std::u16string& tag = result.vessels[s].identity.tag;
        if (const auto it = indexOfTag.find(tag);
            !tag.empty() && it != indexOfTag.end() && it->second < taken.size()
            && classified.vesselRows[it->second].empty() && !taken[it->second]) {
            index[s] = it->second;
            taken[it->second] = true;
        }
    }
    std::vector<std::size_t> free;
    for (auto v = old.rbegin(); v != old.rend(); ++v)
        if (!taken[*v])
            free.push_back(*v);
    std::vector<std::size_t> touched;
    std::size_t now = 0;
    for (std::size_t s = 0; s < result.vesselRows.size(); ++s) {
        const std::vector<std::size_t>& rows = result.vesselRows[s];
        if (rows.empty() || layout[rows.front()] == SIZE_MAX)
            continue; // the row of nothing
        std::size_t v = index[s];
        if (v == SIZE_MAX && !free.empty()) {
            v = free.back();
            free.pop_back();
        }
        if (v == SIZE_MAX) {
            v = classified.vesselRows.size();
            classified.vesselRows.emplace_back();
        }
        if (classified.vessels.size() <= v)
            classified.vessels.resize(v + 1);
        if (const std::u16string& tag = result.vessels[s].identity.tag; !tag.empty())
            classified.vesselOfTag[tag] = v;
        classified.vessels[v] = std::move(result.vessels[s]);
        std::vector<std::size_t>& to = classified.vesselRows[v];
        to.reserve(rows.size());
        for (std::size_t k : rows) {
            const std::size_t r = layout[k];
            to.push_back(r);
            classified.rows[r] = std::move(result.rows[k]);
            classified.rows[r].vessel = v;
            now += !classified.rows[r].classified;
        }
        touched.push_back(v);
    }
    if (changed.counted) {
        classified.unclassified = classified.unclassified - was + now;
    } else {
        classified.unclassified = 0;
        for (const RowVerdict& r : classified.rows)
            classified.unclassified += !r.classified;
    }
    SortUnique(touched);
    return touched;
}

} // namespace

std::vector<std::size_t> ReclassifyEditedRow(EquipmentList& list, ClassifiedList& classified,
                                             std::size_t row)
{
    if (row >= list.rows.size())
        return {};
    Regrouped changed;
    changed.counted = classified.rows.size() == list.rows.size();
    changed.rows.push_back(row);
    return Regroup(list, classified, std::move(changed));
}

std::vector<std::size_t> InsertClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                              const std::vector<std::size_t>& at,
                                              std::vector<TakenRow> rows, std::size_t most,
                                              bool* whole)
{
    const std::size_t count = std::min(at.size(), rows.size());
    if (count == 0)
        return {};
    const std::size_t before = list.rows.size(), after = before + count;
    const std::size_t width = list.header.keys.size();
    Regrouped changed;
    changed.most = most;
    changed.whole = whole;
    changed.counted = classified.rows.size() == before;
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
        changed.rows.push_back(at_k);
    }
    for (std::size_t i = 0; i < old; ++i)
        map[i] = i;
    Renumber(classified, map);
    // New rows have no category until they are read.
    if (changed.counted)
        classified.unclassified += count;
    // A row that was first is first no more.
    if (before > 0 && map[0] != 0)
        changed.rows.push_back(map[0]);
    return Regroup(list, classified, std::move(changed));
}

std::vector<TakenRow> RemoveClassifiedRows(EquipmentList& list, ClassifiedList& classified,
                                           const std::vector<std::size_t>& at,
                                           std::vector<std::size_t>* touched, std::size_t most,
                                           bool* whole, std::vector<RowVerdict>* verdicts)
{
    std::vector<TakenRow> taken;
    Regrouped changed;
    changed.most = most;
    changed.whole = whole;
    const std::size_t before = list.rows.size();
    changed.counted = classified.rows.size() == before;
    // The vessels above the rows taken out may gain or lose the blank rows below them.
    for (std::size_t k = 0; k < at.size() && at[k] < before; ++k) {
        NoteOwnerAbove(list, at[k], k > 0 ? at[k - 1] : SIZE_MAX, changed);
        if (const std::u16string_view tag = TagOf(list, at[k]); !tag.empty())
            changed.tags.emplace_back(tag);
    }
    std::vector<std::size_t> map(before);
    std::size_t k = 0, kept = 0;
    for (std::size_t i = 0; i < before; ++i) {
        if (k < at.size() && at[k] == i) {
            ++k;
            map[i] = SIZE_MAX;
            taken.push_back(
                {std::move(list.rows[i]), i < list.sourceRows.size() ? list.sourceRows[i] : 0});
            if (i < classified.rows.size()) {
                if (classified.rows[i].vessel < classified.vesselRows.size())
                    changed.vessels.push_back(classified.rows[i].vessel);
                if (changed.counted && !classified.rows[i].classified)
                    --classified.unclassified;
                if (verdicts)
                    verdicts->push_back(std::move(classified.rows[i]));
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
    // The row that is first now was not.
    if (at.front() == 0 && kept > 0)
        changed.rows.push_back(0);
    std::vector<std::size_t> vessels = Regroup(list, classified, std::move(changed));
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
    // A vessel of new rows would otherwise move every vessel once the room is full.
    const std::size_t vessels =
        classified.vesselRows.size() + classified.vesselRows.size() / 4 + 64;
    classified.vessels.reserve(vessels);
    classified.vesselRows.reserve(vessels);
}

std::size_t VesselCount(const ClassifiedList& classified)
{
    return static_cast<std::size_t>(std::count_if(classified.vesselRows.begin(),
                                                  classified.vesselRows.end(),
                                                  [](const auto& rows) { return !rows.empty(); }));
}
