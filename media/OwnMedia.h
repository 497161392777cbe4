#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classify/Category.h"
#include "files/DataFolder.h"

// Media of the user's own: gradings the built-in table lacks or gives otherwise (a newer list,
// a company's list, the designer's own judgement). They are searched beside the built-in table
// and never change it. Kept as one versioned UTF-8 JSON file that a team can pass around, read
// and written by media/OwnMediaFile.h.

enum class OwnToxicity { None, Mild, Moderate, High, Extreme };

struct OwnMedium
{
    std::u16string name;
    std::vector<std::u16string> aliases; // other names it is searched by
    OwnToxicity toxicity = OwnToxicity::None;
    bool explosive = false;
    std::u16string source; // "HG/T 20660-2017", "企业介质表"

    bool operator==(const OwnMedium&) const = default;
};

// Bounds of a list and of its texts: beyond them a file is refused and an entry not taken.
inline constexpr std::size_t kMaxOwnMedia = 20000;
inline constexpr std::size_t kMaxOwnAliases = 32;
inline constexpr std::size_t kMaxOwnNameLength = 200; // UTF-16 units
inline constexpr std::size_t kMaxOwnSourceLength = 500;
inline constexpr std::size_t kMaxOwnMediaFileBytes = 16u << 20;

// "极度", "高度", "中度", "轻度", "无".
std::u16string_view OwnToxicityText(OwnToxicity toxicity);

// First for an explosive medium or an extreme or high toxic hazard, second otherwise.
MediumGroup OwnMediumGroup(const OwnMedium& medium);

// "高度危害、爆炸危害", "轻度危害", "" for a medium with neither hazard.
std::u16string OwnMediumHazards(const OwnMedium& medium);

// What is wrong with an entry, empty when nothing: an empty name, a text too long, a control
// character, too many other names, an other name that is empty or repeats.
std::u16string OwnMediumFault(const OwnMedium& medium);

// What is wrong with a whole list: the first entry's fault ("第 3 条：名称为空"), two entries of
// one name, too many entries; empty when nothing.
std::u16string OwnMediaFault(const std::vector<OwnMedium>& media);

// The own medium of that name or other name, as a chamber holds it; none when there is none.
const OwnMedium* FindOwnMedium(const std::vector<OwnMedium>& media, std::u16string_view name);

// Where the program keeps the file: "Vescat_MEDIA.json" in the data folder (files/DataFolder.h),
// the same for the windows and the command line. Empty when the environment names no data folder.
std::filesystem::path StandardOwnMediaPath(const EnvironmentLookup& env, DataFolderRules rules);
// The same for this system and its environment.
std::filesystem::path StandardOwnMediaPath();

// "第 3 条：名称为空": a fault of the entry at `index`.
std::u16string OwnEntryFault(std::size_t index, std::u16string_view fault);

// The toxicity a file's text names ("极度", "高度", "中度", "轻度", "无"); none for another text.
std::optional<OwnToxicity> OwnToxicityOfText(std::u16string_view text);
