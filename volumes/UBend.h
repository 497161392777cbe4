#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The U-bends at the tail of a U-tube bundle, row by row ("排"): every bend of a row has the same
// centre-line radius. Lengths in millimetres, volumes in litres.

// Most rows one generation may produce; a larger range is refused.
inline constexpr std::int64_t kMaxUBendRows = 10000;

// The count range as typed, trimmed, with every accepted separator (－ , ， . ~ ～) made "-".
std::u16string NormaliseCountRange(std::u16string_view range);

struct UBendRowText
{
    std::u16string radius; // one decimal
    std::u16string count;
};

struct UBendGeneration
{
    enum class Outcome {
        NoSeparator,    // the range has no separator: show the sample range instead
        ZeroDifference, // nothing to step by: nothing changes
        TooManyRows,    // beyond kMaxUBendRows: nothing changes
        Rows,           // the grid is refilled with `rows` (possibly none)
    };
    Outcome outcome = Outcome::NoSeparator;
    std::int64_t rowCount = 0; // rows the range asks for; may be <= 0
    // The range's ends and the difference as read, once the range has its separator.
    std::int64_t first = 0;
    std::int64_t last = 0;
    std::int64_t difference = 0;
    std::vector<UBendRowText> rows;
};

// The range shown when the typed one has no separator.
inline constexpr std::u16string_view kSampleCountRange = u"1-5";

// Rows from the smallest radius, the radius step between rows, the count range "first-last"
// and the count difference from row to row, all as the fields hold them.
UBendGeneration GenerateUBendRows(std::u16string_view minRadius, std::u16string_view radiusStep,
                                  std::u16string_view countRange,
                                  std::u16string_view countDifference);

struct UBendRow
{
    double radius = 0;
    double count = 0;
};

struct UBendSubtotals
{
    double volume = 0;   // outer volume, taken from the shell side
    double capacity = 0; // inner volume, added to the tube side
};

// Each bend is a half torus of centre-line length π·R. Nothing when the wall fills the tube
// (od <= 2t).
UBendSubtotals SumUBends(double od, double t, const std::vector<UBendRow>& rows);
