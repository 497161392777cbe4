#pragma once

#include <optional>
#include <string>
#include <string_view>

// The texts the program shows for its enumerations, each written here once, so that the form,
// the panel, the record, the chart, the list and the command line say one thing one way.

// The enumerations, declared in classify/Category.h, classify/Regulation.h and classify/Vessel.h.
enum class MediumGroup : int;
enum class Regulation;
enum class MediumState;

// "类外", "Ⅰ", "Ⅱ", "Ⅲ"; empty for no category; the never-shown marker "nojz" for no group.
std::u16string CategoryLabel(int code);

// "TSG R0004-2009", "TSG 21-2016": the name shown in the edition selector and on the chart.
std::u16string_view RegulationName(Regulation regulation);

// "第一组", "第二组"; empty for none.
std::u16string GroupText(MediumGroup group);

// "第一组介质", "第二组介质" (the form's buttons, the record, the chart titles); empty for none.
std::u16string GroupMediumText(MediumGroup group);

// "未指定", "气体", "液化气体", "液体（最高工作温度 ≥ 标准沸点）", "液体（最高工作温度 <
// 标准沸点）": the texts of the form's choice and of the equipment list's cells.
std::u16string_view MediumStateName(MediumState state);

// A state from a typed or listed text: a full name of MediumStateName, a short form ("气",
// "液化气", "液≥沸点", "液<沸点") or an English one ("gas", "liquefied gas", "liquid below
// boiling"), white space and case aside. An empty text is 未指定; a text naming no state, or a
// bare "液"/"液体" that does not say which side of the boiling point, gives nothing.
std::optional<MediumState> ParseMediumState(std::u16string_view text);
