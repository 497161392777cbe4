/*
 * Builds a frame flush against each side of the owner, chooses one by its width alone, and then
 * settles its height on the screen.
 */
#include "platform/WindowPlace.h"

#include <algorithm>

QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area, BesideSide preferred,
                  BesideTop top)
{
    const QRect left(QPoint(owner.left() - size.width(), owner.top()), size);
    // QRect::right() is the last column inside: an owner at 100, 100 wide, ends at 199 and this
    // frame starts at 200.
    const QRect right(QPoint(owner.right() + 1, owner.top()), size);
    const QRect& first = preferred == BesideSide::Left ? left : right;
    const QRect& second = preferred == BesideSide::Left ? right : left;
    if (area.isEmpty())
        return first;
    const auto fitsAcross = [&area](const QRect& r) {
        return r.left() >= area.left() && r.right() <= area.right();
    };
    QRect frame = fitsAcross(first) || !fitsAcross(second) ? first : second;
    // std::max keeps the upper bound from falling below the lower, which std::clamp requires; a
    // frame wider than the area starts at its left edge.
    if (!fitsAcross(frame))
        frame.moveLeft(std::clamp(frame.left(), area.left(),
                                  std::max(area.left(), area.right() + 1 - frame.width())));
    if (top == BesideTop::WithOwner)
        frame.moveTop(std::max(frame.top(), area.top()));
    else
        frame.moveTop(std::clamp(frame.top(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - frame.height())));
    return frame;
}
