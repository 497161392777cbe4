#include "classify/DerivedMarks.h"

#include "classify/NumberText.h"

namespace {

bool Marked(const std::u16string& typed)
{
    return !ReadingNote(typed, ReadFieldNumber(typed)).empty();
}

} // namespace

std::u16string DerivedMark(const Chamber& chamber, DerivedValue value, Regulation regulation)
{
    std::u16string inputs;
    const auto use = [&inputs](bool marked, std::u16string_view name) {
        if (!marked)
            return;
        if (!inputs.empty())
            inputs += u"、";
        inputs += name;
    };
    use(Marked(chamber.texts.pressure), u"压力");
    if (value != DerivedValue::Grade)
        use(Marked(chamber.texts.volume), u"容积");
    // The scope is tested with the working pressure where one is given.
    if (value == DerivedValue::Verdict)
        use(Marked(chamber.texts.workingPressure), u"最高工作压力");
    // Only the current edition bounds the scope by the inner diameter.
    if (value == DerivedValue::Verdict && regulation == Regulation::TSG21_2016
        && chamber.innerDiameterMm > 0)
        use(Marked(chamber.texts.innerDiameter), u"内径");
    return inputs.empty() ? std::u16string() : u"由带标记的" + inputs + u"得出";
}

std::u16string WholeVesselDerivedMark(const Vessel& vessel)
{
    for (const Chamber& chamber : vessel.chambers) {
        std::u16string mark = DerivedMark(chamber, DerivedValue::Verdict, vessel.regulation);
        if (!mark.empty())
            return chamber.name.empty() ? mark : chamber.name + u"：" + mark;
    }
    return {};
}
