#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "classify/Vessel.h"
#include "volumes/PageInputs.h"

class CDialog;
class CVolumePage;

// The main form's two sides as its controls hold them, and how a vessel goes into them and comes
// out of them. The radio buttons are the shell side's group, and the tube side's too while the
// tube-side selector says 同壳程, when the tube side holds the shell's medium as well.

struct FormSide
{
    MediumState state = MediumState::Unspecified;
    QString pressure; // as typed
    QString volume;
    QString workingPressure; // empty: the design pressure tests the scope
    // The scope diameter the side's page gives, with the text it was read from.
    double innerDiameterMm = kDiameterNotKnown;
    QString innerDiameter;
    // The side's own media: the tube side's count only while it has a group of its own.
    std::vector<ChamberMedium> media;
};

struct FormSides
{
    MediumGroup checked = MediumGroup::None;      // the radio buttons
    MediumGroup tubeSelector = MediumGroup::None; // none for 同壳程
    FormSide shell;
    FormSide tube;
};

// The form's vessel: the chambers 壳程 and 管程, values read from the texts as typed (trimmed).
Vessel VesselOfForm(const FormSides& form, const VesselIdentity& identity, Regulation regulation);

// A vessel as the form shows it: the first two chambers become the shell and the tube side (none
// for a missing one), a tube side of the shell's group is 同壳程, values that came as numbers are
// written as numbers, and each scope diameter goes into the first diameter field of its page,
// with that page's heads set to 无 so that the diameter alone adds no volume.
struct FormLoad
{
    FormSides sides;
    PageInputs shellPage; // 壳体: 筒体1 内径
    PageInputs tubePage;  // 管箱: 管箱1 内径
};
FormLoad FormOfVessel(const Vessel& vessel);

// The main form's controls (template MainForm of `form`) and the scope diameters of its two
// pages, read and written; the media are the caller's.
FormSides ReadFormSides(const CDialog& form, const CVolumePage& shellPage,
                        const CVolumePage& tubePage);
void WriteFormSides(CDialog& form, const FormSides& sides);

// The group of the checked radio button; none while neither is.
MediumGroup CheckedGroup(const CDialog& form);
// The tube side's group as its selector gives it: none while it says 同壳程.
MediumGroup TubeSelectorGroup(const CDialog& form);
void SetTubeSelector(CDialog& form, MediumGroup group);

// A pressure typed below zero loses its minus: the text without the minus characters (either
// width) after any leading blanks, which reads as zero or more; none for a text that does not
// read below zero.
std::optional<QString> WithoutTypedMinus(const QString& text);
