#pragma once

#include <cstdint>
#include <string_view>

// How deep the banner's markup nests and how much it holds, as Qt's rich-text reader will build
// it. Laying out nested tables costs about twice as much with every level and recurses on the
// stack, the reader's time grows with the square of the nesting, and a span widens a table's whole
// grid, so a body beyond these bounds is not shown at all.
struct MarkupShape
{
    int depth = 0;          // deepest nesting of elements
    int tables = 0;         // deepest nesting of tables
    int elements = 0;       // element tags
    std::int64_t cells = 0; // grid cells of all tables as their spans widen them (an upper bound)
    // False for markup whose shape this reading cannot vouch for: an element name with an entity
    // or a character beyond ASCII (the reader folds case and decodes entities in its own way), or
    // style text that could change which elements are blocks.
    bool judged = true;
};

struct MarkupBounds
{
    int depth;
    int tables;
    int elements;
    std::int64_t cells;
};

// A banner strip holds a line or two: a small table or two, some text and a picture.
inline constexpr MarkupBounds kBannerMarkupBounds{32, 3, 512, 1024};

// Reads the markup the way the rich-text reader builds its tree. Stops once a figure passes its
// bound, so a huge body costs no more than a small one.
MarkupShape MeasureMarkup(std::u16string_view html,
                          const MarkupBounds& bounds = kBannerMarkupBounds);

bool IsWithinBounds(const MarkupShape& shape, const MarkupBounds& bounds = kBannerMarkupBounds);

// Judged and within the banner's bounds.
bool IsBannerMarkupSafe(std::u16string_view html);
