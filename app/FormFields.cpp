/*
 * Carries the form's shell and tube sides between the controls and a Vessel. Reading goes through
 * ReadFormSides to FormSides and on through VesselOfForm; loading goes back through FormOfVessel
 * and WriteFormSides, with the scope diameters handed over separately as inputs for the two volume
 * pages. Chamber 0 is the shell side and chamber 1 the tube side in both directions. Texts travel
 * beside the numbers read from them, so that what was typed can be shown again. kTubeGroups and
 * kMediumStates map selector positions to values, so their order has to match the selectors'
 * items.
 */
#include "app/FormFields.h"

#include <QComboBox>

#include <iterator>

#include "classify/NumberText.h"
#include "platform/Dialog.h"
#include "platform/FieldText.h"
#include "platform/Text.h"
#include "record/DesignRecord.h"
#include "resources/ControlIds.h"
#include "volumes/VolumePage.h"

namespace {

// The tube-side selector's items in order: 同壳程 (the form's group), then the two groups.
constexpr MediumGroup kTubeGroups[] = {MediumGroup::None, MediumGroup::First, MediumGroup::Second};

Chamber ChamberOf(const char16_t* name, MediumGroup group, const FormSide& side,
                  const std::vector<ChamberMedium>& media)
{
    Chamber c;
    c.name = name;
    c.group = group;
    for (const ChamberMedium& m : media)
        c.media.push_back(m);
    c.state = side.state;
    c.p = FieldNumber(side.pressure);
    c.v = FieldNumber(side.volume);
    c.innerDiameterMm = side.innerDiameterMm;
    // A text that holds no number at all leaves the design pressure to test the scope (the
    // field is marked), rather than a zero putting the vessel outside.
    const QString working = side.workingPressure.trimmed();
    // A typed "0" is a number and is stored; a text without one leaves pWorking at the default of
    // Chamber.
    if (ReadFieldNumber(FieldView(working)).ReadSomething())
        c.pWorking = FieldNumber(working);
    c.texts = {side.pressure.trimmed().toStdU16String(), side.volume.trimmed().toStdU16String(),
               side.innerDiameter.toStdU16String(), working.toStdU16String()};
    return c;
}

FormSide SideOf(const Chamber& c, bool ownMedia)
{
    FormSide side;
    side.state = c.state;
    side.pressure = Q(TypedOrNumber(c.texts.pressure, c.p));
    side.volume = Q(TypedOrNumber(c.texts.volume, c.v));
    side.innerDiameterMm = c.innerDiameterMm;
    side.innerDiameter = Q(TypedOrNumber(c.texts.innerDiameter, c.innerDiameterMm));
    // A working pressure of zero is a value given, unlike a zero pressure or volume.
    side.workingPressure =
        Q(c.texts.workingPressure.empty() ? NumberText(c.pWorking) : c.texts.workingPressure);
    // A tube side that follows the shell gets no media of its own: VesselOfForm gives it the
    // shell's list and would not read a copy kept here.
    if (ownMedia)
        for (const ChamberMedium& m : c.media)
            side.media.push_back(m);
    return side;
}

// The page's fields with the side's scope diameter in `field`, where it has one, and its heads
// `noHeads` chosen: a diameter alone then adds up to nothing, so that 计算 keeps the vessel's
// volume until a length is filled.
PageInputs ScopeInputs(int field, const FormSide& side, std::initializer_list<int> heads,
                       std::initializer_list<int> noHeads)
{
    PageInputs in;
    // Without a positive diameter and its text the inputs stay empty and no head choice is made.
    // With the text "1200" the result is that one field, the listed heads off and the 无 choices
    // on.
    if (side.innerDiameterMm > 0 && !side.innerDiameter.isEmpty()) {
        in.fields.insert(field, side.innerDiameter);
        for (int head : heads)
            in.choices.insert(head, false);
        for (int head : noHeads)
            in.choices.insert(head, true);
    }
    return in;
}

constexpr int Id(auto id) { return static_cast<int>(id); }

void SetState(CDialog& form, MainForm id, MediumState state)
{
    for (int i = 0; i < static_cast<int>(std::size(kMediumStates)); ++i)
        if (kMediumStates[i] == state)
            form.Item<QComboBox>(id)->setCurrentIndex(i);
}

MediumState StateOf(const CDialog& form, MainForm id)
{
    // A combo box without a current item gives -1, which is read as Unspecified instead of
    // indexing the array.
    const int index = form.Item<QComboBox>(id)->currentIndex();
    return index >= 0 && index < static_cast<int>(std::size(kMediumStates))
               ? kMediumStates[index]
               : MediumState::Unspecified;
}

} // namespace

Vessel VesselOfForm(const FormSides& form, const VesselIdentity& identity, Regulation regulation)
{
    // Decides both the group and the media of the tube side. With First checked, a selector of
    // None makes both chambers First with the shell's media; a selector of Second makes the tube
    // side Second with its own media.
    const bool apart = IsChosen(form.tubeSelector);
    Vessel vessel;
    vessel.identity = identity;
    vessel.regulation = regulation;
    vessel.chambers.push_back(ChamberOf(u"壳程", form.checked, form.shell, form.shell.media));
    vessel.chambers.push_back(ChamberOf(u"管程", apart ? form.tubeSelector : form.checked,
                                        form.tube, apart ? form.tube.media : form.shell.media));
    return vessel;
}

FormLoad FormOfVessel(const Vessel& vessel)
{
    // Stands in for a missing chamber, so a vessel with one chamber loads with a default tube
    // side. It is const like the vessel's chambers, which lets the references below bind without a
    // copy.
    const Chamber none;
    const Chamber& shell = vessel.chambers.empty() ? none : vessel.chambers[0];
    const Chamber& tube = vessel.chambers.size() < 2 ? none : vessel.chambers[1];
    // Equal groups are shown as 同壳程: First and First give a selector of None, while First and
    // Second give a selector of Second.
    const bool apart = IsChosen(tube.group) && tube.group != shell.group;
    FormLoad load;
    load.sides.checked = shell.group;
    load.sides.tubeSelector = apart ? tube.group : MediumGroup::None;
    load.sides.shell = SideOf(shell, true);
    load.sides.tube = SideOf(tube, apart);
    // The page inputs take their diameter from load.sides, so both sides have to be filled before
    // this.
    load.shellPage =
        ScopeInputs(Id(ShellPage::Cylinder1Diameter), load.sides.shell,
                    {Id(ShellPage::Head1Elliptical), Id(ShellPage::Head1Hemispherical),
                     Id(ShellPage::Head2Elliptical), Id(ShellPage::Head2Hemispherical)},
                    {Id(ShellPage::Head1None), Id(ShellPage::Head2None)});
    load.tubePage =
        ScopeInputs(Id(ChannelPage::Box1Diameter), load.sides.tube,
                    {Id(ChannelPage::Box1Elliptical), Id(ChannelPage::Box1Hemispherical)},
                    {Id(ChannelPage::Box1HeadNone)});
    return load;
}

MediumGroup CheckedGroup(const CDialog& form)
{
    if (form.IsDlgButtonChecked(MainForm::FirstGroup))
        return MediumGroup::First;
    if (form.IsDlgButtonChecked(MainForm::SecondGroup))
        return MediumGroup::Second;
    return MediumGroup::None;
}

MediumGroup TubeSelectorGroup(const CDialog& form)
{
    // Position 0 is None, 1 is First and 2 is Second; -1, when no item is current, reads as None
    // too.
    const int index = form.Item<QComboBox>(MainForm::TubeMedium)->currentIndex();
    return index >= 0 && index < static_cast<int>(std::size(kTubeGroups)) ? kTubeGroups[index]
                                                                          : MediumGroup::None;
}

void SetTubeSelector(CDialog& form, MediumGroup group)
{
    auto* selector = form.Item<QComboBox>(MainForm::TubeMedium);
    for (int i = 0; i < static_cast<int>(std::size(kTubeGroups)); ++i)
        if (kTubeGroups[i] == group)
            selector->setCurrentIndex(i);
}

FormSides ReadFormSides(const CDialog& form, const CVolumePage& shellPage,
                        const CVolumePage& tubePage)
{
    FormSides sides;
    sides.checked = CheckedGroup(form);
    sides.tubeSelector = TubeSelectorGroup(form);
    // Reads the same parts for either side. It does not set media, which VesselOfForm uses, so the
    // caller has to fill them in between.
    const auto side = [&form](FormSide* s, MainForm pressure, MainForm volume, MainForm state,
                              MainForm working, const CVolumePage& page) {
        s->state = StateOf(form, state);
        s->pressure = form.GetDlgItemText(pressure);
        s->volume = form.GetDlgItemText(volume);
        s->workingPressure = form.GetDlgItemText(working);
        const CVolumePage::ScopeDiameter diameter = page.ScopeInnerDiameterField();
        s->innerDiameterMm = diameter.mm;
        s->innerDiameter = diameter.text;
    };
    side(&sides.shell, MainForm::ShellPressure, MainForm::ShellVolume, MainForm::ShellState,
         MainForm::ShellWorkingPressure, shellPage);
    side(&sides.tube, MainForm::TubePressure, MainForm::TubeVolume, MainForm::TubeState,
         MainForm::TubeWorkingPressure, tubePage);
    return sides;
}

void WriteFormSides(CDialog& form, const FormSides& sides)
{
    // Both buttons are written, so a group of None passes false to each. The diameters in sides
    // are not written here; they reach the pages through the page inputs of FormLoad.
    form.CheckDlgButton(MainForm::FirstGroup, sides.checked == MediumGroup::First);
    form.CheckDlgButton(MainForm::SecondGroup, sides.checked == MediumGroup::Second);
    SetTubeSelector(form, sides.tubeSelector);
    SetState(form, MainForm::ShellState, sides.shell.state);
    SetState(form, MainForm::TubeState, sides.tube.state);
    form.SetDlgItemText(MainForm::ShellPressure, sides.shell.pressure);
    form.SetDlgItemText(MainForm::ShellVolume, sides.shell.volume);
    form.SetDlgItemText(MainForm::TubePressure, sides.tube.pressure);
    form.SetDlgItemText(MainForm::TubeVolume, sides.tube.volume);
    form.SetDlgItemText(MainForm::ShellWorkingPressure, sides.shell.workingPressure);
    form.SetDlgItemText(MainForm::TubeWorkingPressure, sides.tube.workingPressure);
}

std::optional<QString> WithoutTypedMinus(const QString& text)
{
    // Negating the less-than also sends a NaN, which compares false with everything, down the path
    // that changes nothing.
    if (!(FieldNumber(text) < 0.0))
        return std::nullopt;
    qsizetype start = 0;
    while (start < text.size() && IsWideSpace(text.at(start).unicode()))
        ++start;
    // The whole run of minus characters goes, not just the first. For "  -0.6" start is 2 and end
    // is 3, which leaves "  0.6" with its leading blanks.
    qsizetype end = start;
    while (end < text.size() && AsciiDigitForm(text.at(end).unicode()) == u'-')
        ++end;
    return text.left(start) + text.mid(end);
}
