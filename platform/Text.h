#pragma once

#include <QString>

#include <string_view>

// UTF-16 text of the calculations as a QString. A leading byte-order mark is dropped, as
// QString::fromUtf16 does.
inline QString Q(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}
