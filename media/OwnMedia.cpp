/*
 * Grades, checks and looks up the user's own media. A check returns its fault as text and an empty
 * string for none, so each hands on what a narrower one finds: the list check runs the entry
 * check, which runs the text check, and the first fault ends the run. Apart from one constant
 * table that translates toxicity to text and back, no state is kept, and the lists passed in are
 * not changed.
 */
#include "media/OwnMedia.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <unordered_set>
#include <utility>

#include "classify/NumberText.h"

namespace {

// A control character, a line or paragraph separator, an invisible mark (zero width, the
// byte-order mark) or a lone surrogate: none belongs in a medium's name, each would garble the
// list or the record, and a JSON reader may drop the byte-order mark.
bool HasBadCharacter(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029
            || (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF)
            return true;
        // A high surrogate must be followed at once by a low one. The pair is then stepped over
        // whole, or its second half would be taken for a lone surrogate below.
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return true;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

// `max` counts UTF-16 units, so a character written as a surrogate pair counts as two. An empty
// text passes: a caller that needs one filled in tests that itself.
std::u16string TextFault(std::u16string_view what, std::u16string_view text, std::size_t max)
{
    if (text.size() > max)
        return std::u16string(what) + u"过长（超过 " + ToU16(std::to_string(max)) + u" 字）";
    if (HasBadCharacter(text))
        return std::u16string(what) + u"含控制字符";
    // FindOwnMedium trims its key but not the stored names, so a name kept with outer blanks could
    // not be found.
    if (!text.empty() && TrimWideSpace(text).size() != text.size())
        return std::u16string(what) + u"首尾有空白";
    return {};
}

constexpr std::pair<std::u16string_view, OwnToxicity> kToxicityTexts[] = {
    {u"无", OwnToxicity::None},   {u"轻度", OwnToxicity::Mild},    {u"中度", OwnToxicity::Moderate},
    {u"高度", OwnToxicity::High}, {u"极度", OwnToxicity::Extreme},
};

} // namespace

std::u16string OwnEntryFault(std::size_t index, std::u16string_view fault)
{
    // `index` counts from 0 and the text from 1: index 2 gives "第 3 条：".
    return u"第 " + ToU16(std::to_string(index + 1)) + u" 条：" + std::u16string(fault);
}

std::optional<OwnToxicity> OwnToxicityOfText(std::u16string_view text)
{
    // Only the exact text matches; "高" or a text with a blank beside it gives none.
    for (const auto& [t, toxicity] : kToxicityTexts)
        if (t == text)
            return toxicity;
    return std::nullopt;
}

std::u16string_view OwnToxicityText(OwnToxicity toxicity)
{
    for (const auto& [text, t] : kToxicityTexts)
        if (t == toxicity)
            return text;
    return {};
}

MediumGroup OwnMediumGroup(const OwnMedium& medium)
{
    if (medium.explosive || medium.toxicity == OwnToxicity::Extreme
        || medium.toxicity == OwnToxicity::High)
        return MediumGroup::First;
    return MediumGroup::Second;
}

std::u16string OwnMediumHazards(const OwnMedium& medium)
{
    std::u16string hazards;
    // None is left out, so a medium that is only explosive gives "爆炸危害" with no "、" before it.
    if (medium.toxicity != OwnToxicity::None)
        hazards = std::u16string(OwnToxicityText(medium.toxicity)) + u"危害";
    if (medium.explosive) {
        if (!hazards.empty())
            hazards += u"、";
        hazards += u"爆炸危害";
    }
    return hazards;
}

std::u16string OwnMediumFault(const OwnMedium& medium)
{
    // Tested before TextFault, which lets an empty name pass and would report one of blanks alone
    // as having outer blanks.
    if (TrimWideSpace(medium.name).empty())
        return u"名称为空";
    if (std::u16string f = TextFault(u"名称", medium.name, kMaxOwnNameLength); !f.empty())
        return f;
    if (medium.aliases.size() > kMaxOwnAliases)
        return u"别名过多（超过 " + ToU16(std::to_string(kMaxOwnAliases)) + u" 个）";
    // Starts with the name itself, so an alias equal to it is a repeat too.
    std::unordered_set<std::u16string> seen{medium.name};
    for (const std::u16string& alias : medium.aliases) {
        if (TrimWideSpace(alias).empty())
            return u"别名为空";
        if (std::u16string f = TextFault(u"别名", alias, kMaxOwnNameLength); !f.empty())
            return f;
        if (!seen.insert(alias).second)
            return u"别名“" + alias + u"”重复";
    }
    return TextFault(u"来源说明", medium.source, kMaxOwnSourceLength);
}

std::u16string OwnMediaFault(const std::vector<OwnMedium>& media)
{
    if (media.size() > kMaxOwnMedia)
        return u"条目过多（超过 " + ToU16(std::to_string(kMaxOwnMedia)) + u" 条）";
    // The views point into `media`, which stays unchanged while they live. Aliases are not
    // compared between entries, so one may equal another entry's name.
    std::unordered_set<std::u16string_view> names;
    for (std::size_t i = 0; i < media.size(); ++i) {
        if (std::u16string f = OwnMediumFault(media[i]); !f.empty())
            return OwnEntryFault(i, f);
        if (!names.insert(media[i].name).second)
            return OwnEntryFault(i, u"名称“" + media[i].name + u"”与前面的条目重复");
    }
    return {};
}

const OwnMedium* FindOwnMedium(const std::vector<OwnMedium>& media, std::u16string_view name)
{
    const std::u16string_view key = TrimWideSpace(name);
    // Names are tried over the whole list before any alias: if entry 1 has the alias X and entry 2
    // the name X, X finds entry 2. The pointer returned points into `media` and is good only until
    // that vector changes.
    for (const OwnMedium& m : media)
        if (m.name == key)
            return &m;
    for (const OwnMedium& m : media)
        for (const std::u16string& alias : m.aliases)
            if (alias == key)
                return &m;
    return nullptr;
}

std::filesystem::path StandardOwnMediaPath(const EnvironmentLookup& env, DataFolderRules rules)
{
    const std::filesystem::path folder = DataFolder(env, rules);
    // An empty folder is returned as it is; joined to the file name it would become a relative
    // path in the working directory.
    return folder.empty() ? folder : folder / "Vescat_MEDIA.json";
}

std::filesystem::path StandardOwnMediaPath()
{
    const std::filesystem::path folder = DataFolder();
    return folder.empty() ? folder : folder / "Vescat_MEDIA.json";
}
