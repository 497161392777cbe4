/*
 * Turns a written medium name into a graded medium by trying looser readings of it until one fits.
 * FindMedium drives the search: it asks TableLookUp first, then kPlainMedia, then retries without
 * a trailing 气 or a leading 液. The table side rests on Index(), built from the four lists at its
 * first use and constant afterwards, which maps names to hazards and gathers the entries of one
 * substance. SubstanceHazards merges such a set, and MediumOf turns the result into hazard text
 * and a group. MediumText and MergedEntriesNote work back from a finished medium's name through
 * the same index.
 */
#include "media/MediumLookUp.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "classify/NumberText.h"
#include "media/MediaTable.h"

namespace {

// Unused places among the five names are empty views, which PlainLookUp skips. Names are compared
// whole, so each synonym needs a place of its own.
constexpr PlainMedium kPlainMedia[] = {
    {u"水蒸气", {u"水蒸气", u"蒸汽", u"蒸气", u"水蒸汽", u"steam"}, MediumState::Gas},
    // Water is proposed at or above its boiling point, the state that keeps it in the scope: a
    // water below it is taken out only by the designer's own choice.
    {u"水", {u"水", u"热水", u"冷却水", u"锅炉水", u"water"}, MediumState::LiquidAtOrAboveBoiling},
    {u"空气", {u"空气", u"压缩空气", u"仪表空气", u"工厂空气", u"air"}, MediumState::Gas},
    {u"氮", {u"氮", u"氮气", u"nitrogen", {}, {}}, MediumState::Gas},
    {u"氦", {u"氦", u"氦气", u"helium", {}, {}}, MediumState::Gas},
    {u"氖", {u"氖", u"氖气", u"neon", {}, {}}, MediumState::Gas},
    {u"氩", {u"氩", u"氩气", u"argon", {}, {}}, MediumState::Gas},
    {u"氪", {u"氪", u"氪气", u"krypton", {}, {}}, MediumState::Gas},
    {u"氙", {u"氙", u"氙气", u"xenon", {}, {}}, MediumState::Gas},
};

// Remarks a list writes after a name for its phase, left out before the look-up.
constexpr std::u16string_view kRemarks[] = {u"g",  u"l",    u"gas",  u"liquid", u"气",
                                            u"液", u"气体", u"液体", u"气相",   u"液相"};

// The name of a table entry without its other name in brackets at its end or its mark:
// "甲醇" of "甲醇(木醇)", "苯" of "苯*"; a bracket inside a name ("苯(甲)酸乙酯") belongs to it.
std::u16string_view Substance(std::u16string_view entry)
{
    // Marks go first: one standing after the bracket would hide the closing bracket from the next
    // test.
    while (entry.ends_with(u'*'))
        entry.remove_suffix(1);
    if (entry.ends_with(u')')) {
        const std::size_t open = entry.rfind(u'(');
        // A name wholly in brackets has `open` at 0 and is kept, so it never shrinks to an empty
        // key.
        if (open != std::u16string_view::npos && open > 0)
            entry = entry.substr(0, open);
    }
    return entry;
}

struct Hazards
{
    std::optional<MediumClass> toxicity; // the highest toxic class of the entries
    bool explosive = false;
};

struct TableIndex
{
    // Every entry's own hazards, by its name as written.
    std::unordered_map<std::u16string_view, Hazards> entries;
    // Each substance's entries, in table order (toxicity lists first).
    std::unordered_map<std::u16string_view, std::vector<std::u16string_view>> substances;
    // The entries by name with full-width signs as half-width ones, where that differs.
    std::unordered_map<std::u16string, std::u16string_view> normalised;
};

void Merge(Hazards& into, const Hazards& from)
{
    // The enumerators run from Extreme down to Moderate, so the smaller value is the more toxic:
    // Moderate merged into High leaves High.
    if (from.toxicity && (!into.toxicity || *from.toxicity < *into.toxicity))
        into.toxicity = from.toxicity;
    into.explosive = into.explosive || from.explosive;
}

const TableIndex& Index()
{
    // Nothing called in this initialiser may call Index() again, since re-entering a static's
    // initialisation is undefined. NormalisedMediumName qualifies because it works on the text
    // alone.
    static const TableIndex index = [] {
        TableIndex t;
        std::vector<std::u16string_view> order;
        for (MediumClass list : kToxicityClasses)
            for (std::u16string_view name : MediumNames(list)) {
                // A record without hazards was created just now by operator[], so `order` takes
                // each name once even if several lists hold it.
                Hazards& h = t.entries[name];
                if (!h.toxicity && !h.explosive)
                    order.push_back(name);
                // The lists come in falling toxicity, so the first class found is the highest and
                // stays.
                if (!h.toxicity)
                    h.toxicity = list;
            }
        for (std::u16string_view name : MediumNames(MediumClass::Explosive)) {
            Hazards& h = t.entries[name];
            if (!h.toxicity && !h.explosive)
                order.push_back(name);
            h.explosive = true;
        }
        // Walks `order` because a hash map's iteration order is unspecified, and MergedEntriesNote
        // prints a substance's entries in the order stored here.
        for (std::u16string_view name : order) {
            t.substances[Substance(name)].push_back(name);
            std::u16string n = NormalisedMediumName(name);
            // When two names normalise alike, emplace keeps the earlier entry.
            if (n != name)
                t.normalised.emplace(std::move(n), name);
        }
        return t;
    }();
    return index;
}

std::u16string HazardText(const Hazards& h)
{
    std::u16string text;
    if (h.toxicity)
        text = std::u16string(ClassText(*h.toxicity)) + u"危害";
    if (h.explosive)
        text += (text.empty() ? u"" : u"、") + std::u16string(u"爆炸危害");
    return text;
}

MediumGroup GroupOf(const Hazards& h)
{
    // An unset toxicity equals neither class. A moderate medium is Second by itself but First once
    // it is explosive too.
    if (h.explosive || h.toxicity == MediumClass::Extreme || h.toxicity == MediumClass::High)
        return MediumGroup::First;
    return h.toxicity ? MediumGroup::Second : MediumGroup::None;
}

Hazards SubstanceHazards(std::u16string_view substance)
{
    // An unknown substance gives empty hazards. at() cannot miss, because both maps are filled
    // from the same names.
    Hazards merged;
    const TableIndex& t = Index();
    if (const auto it = t.substances.find(substance); it != t.substances.end())
        for (std::u16string_view entry : it->second)
            Merge(merged, t.entries.at(entry));
    return merged;
}

ChamberMedium MediumOf(std::u16string name, const Hazards& h)
{
    return ChamberMedium{std::move(name), HazardText(h), GroupOf(h)};
}

// The table's medium of a name as written: an entry, or a substance's name.
std::optional<ChamberMedium> TableLookUp(std::u16string_view name)
{
    if (name.empty())
        return std::nullopt;
    // Tries exact entries, then entries whose normalised form is `name`, then substances. "苯"
    // reaches an entry "苯*" only by the last step, as normalising leaves the mark on.
    const TableIndex& t = Index();
    std::u16string_view entry;
    if (t.entries.contains(name))
        entry = name;
    else if (const auto n = t.normalised.find(std::u16string(name)); n != t.normalised.end())
        entry = n->second;
    if (!entry.empty())
        return TableMedium(entry);
    const auto s = t.substances.find(name);
    if (s == t.substances.end())
        return std::nullopt;
    // One entry is named as the table names it; several by the name they share.
    const std::u16string shown(s->second.size() == 1 ? s->second.front() : s->first);
    return MediumOf(shown, SubstanceHazards(s->first));
}

const PlainMedium* PlainLookUp(std::u16string_view name)
{
    for (const PlainMedium& m : kPlainMedia)
        for (std::u16string_view n : m.names)
            if (!n.empty() && n == name)
                return &m;
    return nullptr;
}

MediumMatch PlainMatch(const PlainMedium& m)
{
    // The hazards text also identifies these media later: IsPlainSecond compares with the same
    // constant.
    return {ChamberMedium{std::u16string(m.name), std::u16string(kPlainSecondHazards),
                          MediumGroup::Second},
            MediumFound::PlainSecond, m.state};
}

bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00a0' || c == u'\r' || c == u'\n';
}

char16_t HalfWidth(char16_t c)
{
    // Full-width signs lie 0xFEE0 above their ASCII forms: U+FF08 "（" becomes U+0028 "(". The wide
    // space U+3000 is outside this range and is left to IsWhite.
    if (c >= u'\uFF01' && c <= u'\uFF5E')
        return static_cast<char16_t>(c - 0xFEE0);
    return c;
}

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The name without a usual remark in brackets at its end.
std::u16string WithoutRemark(std::u16string name)
{
    // Only half-width brackets are seen, so HalfWidth must have run over the name before.
    if (!name.ends_with(u')'))
        return name;
    const std::size_t open = name.rfind(u'(');
    if (open == std::u16string::npos || open == 0)
        return name;
    // For "氨(g)", size 4 and `open` 1, this takes 1 unit from place 2. The closing bracket stands
    // after `open`, so the length cannot drop below zero; "氨()" gives 0.
    std::u16string remark = name.substr(open + 1, name.size() - open - 2);
    // Only the copied remark is lowered: "(GAS)" matches "gas" while the name keeps its case.
    std::transform(remark.begin(), remark.end(), remark.begin(), Lower);
    for (std::u16string_view r : kRemarks)
        if (remark == r)
            return name.substr(0, open);
    return name;
}

} // namespace

std::u16string NormalisedMediumName(std::u16string_view name)
{
    std::u16string n;
    n.reserve(name.size());
    for (char16_t c : name)
        if (!IsWhite(c))
            n += HalfWidth(c);
    return WithoutRemark(std::move(n));
}

ChamberMedium TableMedium(std::u16string_view entry)
{
    const TableIndex& t = Index();
    const auto it = t.entries.find(entry);
    if (it == t.entries.end()) {
        // A shared substance name still gets its merged hazards; an unknown name comes back with
        // nothing but the name set.
        if (t.substances.contains(entry))
            return MediumOf(std::u16string(entry), SubstanceHazards(entry));
        return ChamberMedium{std::u16string(entry)};
    }
    // A copy, as the index is shared and constant. The result keeps the entry's own name but gains
    // its siblings' hazards.
    Hazards h = it->second;
    Merge(h, SubstanceHazards(Substance(entry)));
    return MediumOf(std::u16string(entry), h);
}

std::u16string MediumText(const ChamberMedium& medium)
{
    std::u16string inner = medium.own ? u"自定义" : u"";
    if (!medium.hazards.empty())
        inner += (inner.empty() ? u"" : u"，") + medium.hazards;
    else if (medium.own)
        inner += u"，无毒性危害";
    if (const std::u16string merged = MergedEntriesNote(medium); !merged.empty())
        inner += u"；" + merged;
    return inner.empty() ? medium.name : medium.name + u"（" + inner + u"）";
}

std::u16string MergedEntriesNote(const ChamberMedium& medium)
{
    if (medium.own)
        return {};
    const TableIndex& t = Index();
    const auto entry = t.entries.find(medium.name);
    const bool isEntry = entry != t.entries.end();
    // An entry is reduced to its substance first; another name is tried as the substance itself.
    const auto s = t.substances.find(isEntry ? Substance(medium.name) : medium.name);
    if (s == t.substances.end() || s->second.size() < 2)
        return {};
    // Said only where the other entries add a hazard to the one named.
    const Hazards merged = SubstanceHazards(s->first);
    const std::u16string all = HazardText(merged);
    const auto adds = [&](std::u16string_view name) {
        return HazardText(t.entries.at(name)) != all;
    };
    // An entry gets the note when its own hazards differ from the merged ones, a shared name when
    // at least one of its entries' do. Where "甲醇(木醇)" alone gives 中度危害 and the merged text is
    // 中度危害、爆炸危害, the note appears.
    if (isEntry ? !adds(medium.name) : std::none_of(s->second.begin(), s->second.end(), adds))
        return {};
    std::u16string note = u"合并表中 ";
    for (std::size_t i = 0; i < s->second.size(); ++i)
        note += (i ? u"、" : u"") + std::u16string(s->second[i]);
    return note + u" 的危害";
}

std::optional<MediumMatch> FindMedium(std::u16string_view name)
{
    const std::u16string_view typed = TrimWideSpace(name);
    if (const auto m = TableLookUp(typed))
        return MediumMatch{*m, MediumFound::AsWritten};
    const std::u16string n = NormalisedMediumName(typed);
    if (n.empty())
        return std::nullopt;
    if (n != typed)
        if (const auto m = TableLookUp(n))
            return MediumMatch{*m, MediumFound::Normalised};
    // Comes before the 气 rule, so "空气" is matched whole and not cut to "空".
    if (const PlainMedium* p = PlainLookUp(n))
        return PlainMatch(*p);
    const std::u16string_view v(n);
    if (v.size() > 1 && v.ends_with(u'气'))
        if (const auto m = TableLookUp(v.substr(0, v.size() - 1)))
            return MediumMatch{*m, MediumFound::GasName};
    // Both affixes may go: "液氯气" is looked up as "氯".
    if (v.size() > 1 && v.starts_with(u'液')) {
        std::u16string_view rest = v.substr(1);
        if (rest.size() > 1 && rest.ends_with(u'气'))
            rest.remove_suffix(1);
        std::optional<ChamberMedium> m = TableLookUp(rest);
        // "液氮" lands here by way of "氮". Only the medium is taken from PlainMatch, because its gas
        // state must give way to the liquefied one.
        if (!m)
            if (const PlainMedium* p = PlainLookUp(rest))
                m = PlainMatch(*p).medium;
        if (m)
            return MediumMatch{*m, MediumFound::Liquefied, MediumState::LiquefiedGas};
    }
    return std::nullopt;
}

std::u16string MatchShown(std::u16string_view typed, const MediumMatch& match)
{
    const std::u16string_view t = TrimWideSpace(typed);
    // A name found as written shows nothing even if the table spells it differently, and neither
    // does "水", which already is the medium's name; "steam" gives "steam → 水蒸气".
    if (match.found == MediumFound::AsWritten || t == match.medium.name)
        return {};
    return std::u16string(t) + u" → " + match.medium.name;
}

bool IsPlainSecond(const ChamberMedium& medium)
{
    // An own medium does not count, whatever its hazards text says.
    return !medium.own && medium.hazards == kPlainSecondHazards;
}

std::span<const PlainMedium> PlainSecondMedia() { return kPlainMedia; }
