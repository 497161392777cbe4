#pragma once

#include <span>
#include <string_view>

// The fixed table of media: four hazard lists after HG 20660-2000. A medium's toxic degree is
// the toxicity list that holds its name; it is explosive when the explosive list holds the
// identical name. Names compare by exact code-unit equality.
enum class MediumClass { Extreme, High, Moderate, Explosive };

inline constexpr MediumClass kToxicityClasses[] = {MediumClass::Extreme, MediumClass::High,
                                                   MediumClass::Moderate};

// The names of one list, in list order (position i is element i - 1).
std::span<const std::u16string_view> MediumNames(MediumClass list);

// The attribute text of a list's entries: "极度", "高度", "中度", "易爆".
std::u16string_view ClassText(MediumClass list);
