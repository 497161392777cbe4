#include "classify/EnumText.h"

#include <cctype>

#include "classify/Regulation.h"
#include "classify/Vessel.h"

std::u16string CategoryLabel(int code)
{
    switch (code) {
    case kOutside:
        return u"类外";
    case kCategory1:
        return u"\u2160";
    case kCategory2:
        return u"\u2161";
    case kCategory3:
        return u"\u2162";
    case kNoGroup:
        return u"nojz";
    default:
        return {};
    }
}

std::u16string_view RegulationName(Regulation regulation)
{
    return regulation == Regulation::TSG21_2016 ? u"TSG 21-2016" : u"TSG R0004-2009";
}

std::u16string GroupText(MediumGroup group)
{
    switch (group) {
    case MediumGroup::First:
        return u"第一组";
    case MediumGroup::Second:
        return u"第二组";
    case MediumGroup::None:
        break;
    }
    return {};
}

std::u16string GroupMediumText(MediumGroup group)
{
    const std::u16string text = GroupText(group);
    return text.empty() ? text : text + u"介质";
}

std::u16string_view MediumStateName(MediumState state)
{
    switch (state) {
    case MediumState::Unspecified:
        return u"未指定";
    case MediumState::Gas:
        return u"气体";
    case MediumState::LiquefiedGas:
        return u"液化气体";
    case MediumState::LiquidAtOrAboveBoiling:
        return u"液体（最高工作温度 ≥ 标准沸点）";
    case MediumState::LiquidBelowBoiling:
        return u"液体（最高工作温度 < 标准沸点）";
    }
    return {};
}

std::optional<MediumState> ParseMediumState(std::u16string_view text)
{
    // Compared without white space of any width, with the full-width brackets and signs of a
    // Chinese input method as their half-width forms and ASCII letters in lower case.
    std::u16string key;
    for (char16_t c : text) {
        if (c == u' ' || c == u'\t' || c == u'\u3000' || c == u'\u00a0' || c == u'\r' || c == u'\n')
            continue;
        if (c == u'（')
            c = u'(';
        else if (c == u'）')
            c = u')';
        else if (c == u'＜')
            c = u'<';
        else if (c == u'＞')
            c = u'>';
        else if (c == u'＝')
            c = u'=';
        else if (c < 0x80)
            c = static_cast<char16_t>(std::tolower(static_cast<unsigned char>(c)));
        key += c;
    }
    struct Form
    {
        std::u16string_view text;
        MediumState state;
    };
    static constexpr Form kForms[] = {
        {u"", MediumState::Unspecified},
        {u"未指定", MediumState::Unspecified},
        {u"unspecified", MediumState::Unspecified},
        {u"气", MediumState::Gas},
        {u"气体", MediumState::Gas},
        {u"气态", MediumState::Gas},
        {u"gas", MediumState::Gas},
        {u"液化气", MediumState::LiquefiedGas},
        {u"液化气体", MediumState::LiquefiedGas},
        {u"液化", MediumState::LiquefiedGas},
        {u"liquefiedgas", MediumState::LiquefiedGas},
        {u"液体(最高工作温度≥标准沸点)", MediumState::LiquidAtOrAboveBoiling},
        {u"液体(最高工作温度>=标准沸点)", MediumState::LiquidAtOrAboveBoiling},
        {u"液体≥沸点", MediumState::LiquidAtOrAboveBoiling},
        {u"液≥沸点", MediumState::LiquidAtOrAboveBoiling},
        {u"液体>=沸点", MediumState::LiquidAtOrAboveBoiling},
        {u"液>=沸点", MediumState::LiquidAtOrAboveBoiling},
        {u"liquidatoraboveboiling", MediumState::LiquidAtOrAboveBoiling},
        {u"液体(最高工作温度<标准沸点)", MediumState::LiquidBelowBoiling},
        {u"液体<沸点", MediumState::LiquidBelowBoiling},
        {u"液<沸点", MediumState::LiquidBelowBoiling},
        {u"liquidbelowboiling", MediumState::LiquidBelowBoiling},
    };
    for (const Form& f : kForms)
        if (key == f.text)
            return f.state;
    return std::nullopt;
}
