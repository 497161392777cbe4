#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "classify/Vessel.h"

// A medium found by the name a designer writes (氢气, 液氨, 甲醇, 蒸汽), the one look-up of the
// medium panel, the equipment list and the command line, so that one name gets one group in all
// three.

// How a name was found.
enum class MediumFound {
    AsWritten,  // a name of the table as typed (甲醇(木醇)), or the table's name without its
                // other name in brackets or its mark (光气, 苯)
    Normalised, // only after width, spaces and a remark such as "(g)" were set aside
    GasName,    // "X气" of a table medium X (氢气 → 氢)
    Liquefied,  // "液X" of a medium X (液氨 → 氨): the state proposed is a liquefied gas
    PlainSecond, // one of the plainly second-group media the table does not list (水, 蒸汽, 空气…)
};

struct MediumMatch
{
    // The name, hazards and group a chamber holds: the table's entry, or the substance's name
    // where several entries share it ("甲醇" of 甲醇(木醇) and 甲醇(木精)).
    ChamberMedium medium;
    MediumFound found = MediumFound::AsWritten;
    // The state the name implies: a liquefied gas for "液X", a gas for 蒸汽, a liquid for 水;
    // 未指定 where the name says nothing of it.
    MediumState proposedState = MediumState::Unspecified;
};

// The name as compared: full-width letters, digits and signs as their half-width forms, white
// space of every width left out, and a usual remark at its end taken off ("(g)", "（气）",
// "(液)").
std::u16string NormalisedMediumName(std::u16string_view name);

// The medium `name` stands for; none for a name neither the table nor the plainly second-group
// list knows (燃料气, 导热油: mixtures of unknown make-up). A name the table holds as written is
// always that entry.
std::optional<MediumMatch> FindMedium(std::u16string_view name);

// What shows that a name was read as another: "氢气 → 氢"; empty when the name was found as
// written.
std::u16string MatchShown(std::u16string_view typed, const MediumMatch& match);

// The built-in table's medium of one entry with the hazards of every entry of the same
// substance: "甲醇(木醇)" (中度) is also explosive, as "甲醇(木精)" is. A pick of any of them
// gives the group the list gives for the substance's name.
ChamberMedium TableMedium(std::u16string_view entry);

// "一氧化碳（中度危害、爆炸危害）", "某介质（自定义，高度危害）", "甲醇(木醇)（中度危害、爆炸危害；
// 合并表中 甲醇(木醇)、甲醇(木精) 的危害）"; the name alone for a medium without a grading (one
// the user typed and gave a group by hand).
std::u16string MediumText(const ChamberMedium& medium);

// Where a medium's hazards were gathered from several entries of the table: "合并表中
// 甲醇(木醇)、甲醇(木精) 的危害"; empty otherwise (an own medium, a medium of one entry).
std::u16string MergedEntriesNote(const ChamberMedium& medium);

// The reason of a plainly second-group medium's group.
inline constexpr std::u16string_view kPlainSecondReason = u"无毒、不燃 → 第二组";

// Whether a chamber's medium is one of the plainly second-group media.
bool IsPlainSecond(const ChamberMedium& medium);

// The names of the plainly second-group media, each as the list shows it (水, 水蒸气/蒸汽…),
// for the panel's search: those a keyword names.
struct PlainMedium
{
    std::u16string_view name;     // the medium's name as a chamber holds it
    std::u16string_view names[5]; // the names it is found by
    MediumState state;            // proposed
};
std::span<const PlainMedium> PlainSecondMedia();
