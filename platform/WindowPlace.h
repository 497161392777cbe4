#pragma once

#include <QRect>

// Where a window goes beside another on a screen whose free area is `area`.

// The side of the owner a window prefers.
enum class BesideSide { Left, Right };

// How a frame beside its owner keeps to the area from top to bottom.
enum class BesideTop {
    Inside,    // the whole frame inside the area where it fits
    WithOwner, // the owner's top, moved down only where it would be above the area
};

// Where a frame goes when it fits across the area on neither side of its owner.
enum class BesideElse {
    PushedIn, // on the preferred side, pushed into the area (over the owner if need be)
    Below,    // under the owner, its left edge at the owner's, where the area has room there;
              // pushed in on the preferred side otherwise
};

// A frame of `size` against the owner's frame `owner`, its top at the owner's top: on the
// preferred side when the whole frame fits across `area` there, else on the other side when it
// fits there; else, for a frame that may be made smaller down to `minimum`, narrower on the
// first of those sides with room for that; else as `otherwise` says (below, no lower than
// `minimum` allows). An empty area leaves the frame on the preferred side.
QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area, BesideSide preferred,
                  BesideTop top = BesideTop::Inside, BesideElse otherwise = BesideElse::PushedIn,
                  const QSize& minimum = QSize());

// `frame` moved, and made smaller where it is larger than `area`, so that all of it is inside the
// area; a frame inside it already is left as it is.
QRect KeptInside(const QRect& frame, const QRect& area);
