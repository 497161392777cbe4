#pragma once

#include <string>

#include "classify/Regulation.h"
#include "classify/Vessel.h"

// A value worked out from an input that did not read as typed ("1,6" read as 1) is as doubtful as
// that input: wherever it is shown it carries a mark too, naming the inputs it came from.

// The values a chamber's inputs give, by the inputs each one uses.
enum class DerivedValue {
    Product, // p·V: the pressure and the volume
    Grade,   // the pressure grade: the pressure
    Verdict, // scope, category, deciding test: the pressure, the volume, the working pressure
             // and, where the edition tests it, the inner diameter
};

// "由带标记的压力、容积得出": why `value` of `chamber` under `regulation` carries a mark, naming
// each marked input it uses; empty when all of them read whole.
std::u16string DerivedMark(const Chamber& chamber, DerivedValue value, Regulation regulation);

// The mark of a vessel's whole category: that of the first chamber whose verdict has one.
std::u16string WholeVesselDerivedMark(const Vessel& vessel);
