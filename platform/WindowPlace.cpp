/*
 * Works out window positions by rectangle arithmetic alone. PlaceBeside goes through its choices
 * in order (a side that fits, a narrower frame, below the owner, pushed in) and settles the top
 * edge last; KeptInside is independent of it. QRect's right() and bottom() are the last pixel
 * inside, hence the +1 terms.
 */
#include "platform/WindowPlace.h"

#include <algorithm>

QRect PlaceBeside(const QRect& owner, const QSize& size, const QRect& area, BesideSide preferred,
                  BesideTop top, BesideElse otherwise, const QSize& minimum)
{
    // An owner from x = 100 to 299 puts a frame 50 wide at 50 to 99 on its left, or at 300 to 349
    // on its right: touching, not overlapping.
    const QRect left(QPoint(owner.left() - size.width(), owner.top()), size);
    const QRect right(QPoint(owner.right() + 1, owner.top()), size);
    const QRect& first = preferred == BesideSide::Left ? left : right;
    const QRect& second = preferred == BesideSide::Left ? right : left;
    if (area.isEmpty())
        return first;
    const auto fitsAcross = [&area](const QRect& r) {
        return r.left() >= area.left() && r.right() <= area.right();
    };
    QRect frame = fitsAcross(first) || !fitsAcross(second) ? first : second;
    // The default QSize() is invalid, which means the frame may not be made smaller.
    const bool shrinks = minimum.isValid();
    if (!fitsAcross(frame) && shrinks) {
        // The room between the owner and the area's edge on each side, the preferred one first.
        const int rightRoom = area.right() - owner.right();
        const int leftRoom = owner.left() - area.left();
        const bool right = preferred == BesideSide::Right;
        for (const bool onRight : {right, !right}) {
            const int room = onRight ? rightRoom : leftRoom;
            if (room < minimum.width())
                continue;
            // Takes all the room on that side, so the frame ends exactly at the area's edge.
            frame = QRect(QPoint(onRight ? owner.right() + 1 : owner.left() - room, owner.top()),
                          QSize(room, size.height()));
            break;
        }
    }
    if (!fitsAcross(frame) && otherwise == BesideElse::Below) {
        const int room = area.bottom() - owner.bottom();
        if (room >= (shrinks ? minimum.height() : size.height()) && size.width() <= area.width()) {
            QRect below(QPoint(owner.left(), owner.bottom() + 1),
                        QSize(size.width(), std::min(size.height(), room)));
            below.moveLeft(std::clamp(below.left(), area.left(), area.right() + 1 - size.width()));
            return below;
        }
    }
    // The inner max keeps the clamp's bounds in order when the frame is wider than the area; its
    // left edge then sits at the area's left.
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

QRect KeptInside(const QRect& frame, const QRect& area)
{
    if (area.isEmpty())
        return frame;
    // Cut to size first, so that the clamps below have valid bounds: 1200 wide in an area from 0
    // to 999 becomes 1000 wide at 0.
    QRect kept(frame.topLeft(), QSize(std::min(frame.width(), area.width()),
                                      std::min(frame.height(), area.height())));
    kept.moveLeft(std::clamp(kept.left(), area.left(), area.right() + 1 - kept.width()));
    kept.moveTop(std::clamp(kept.top(), area.top(), area.bottom() + 1 - kept.height()));
    return kept;
}
