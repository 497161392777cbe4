#pragma once

#include <QString>

#include <string_view>

#include "classify/NumberText.h"

// A control's text as the UTF-16 view the text rules take; valid while `text` lives unchanged.
inline std::u16string_view FieldView(const QString& text)
{
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

// A control's text read by the numeric field text rule.
inline double FieldNumber(const QString& text) { return ParseFieldNumber(FieldView(text)); }
