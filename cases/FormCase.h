#pragma once

#include <QList>

#include "classify/Vessel.h"
#include "volumes/PageInputs.h"

// Everything the main form holds of one vessel, as typed: what a case file and the kept session
// store, and what 新建 can give back. The vessel carries the identity, the edition and the two
// chambers (groups, media, texts and numbers); the rest is the form's own.
struct FormCase
{
    Vessel vessel;
    // The tube-side selector: its own group, or None for 同壳程.
    MediumGroup tubeSelector = MediumGroup::None;
    // The volume pages in tab order (壳体, 管箱, 换热管, 尾部弯管).
    QList<PageInputs> pages;
    // The tab shown.
    int page = 0;

    bool operator==(const FormCase&) const = default;
};
