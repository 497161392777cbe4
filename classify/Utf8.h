#pragma once

#include <string>
#include <string_view>

// The one UTF-8 codec of the core, for every file it reads and writes (lists, the user's own
// media, the banner's cache) and for the command line's output.

// Whether the bytes are well-formed UTF-8: no overlong forms, no surrogates, nothing past
// U+10FFFF.
bool IsValidUtf8(std::string_view bytes);

// UTF-8 to UTF-16; each byte of an ill-formed sequence becomes U+FFFD.
std::u16string Utf8ToU16(std::string_view bytes);

// The same for well-formed UTF-8 only: false, and no text, for any other bytes.
bool FromUtf8(std::string_view bytes, std::u16string& text);

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::string U16ToUtf8(std::u16string_view text);
// The same appended to `out`, for a file written piece by piece without a copy of each piece.
void AppendUtf8(std::string& out, std::u16string_view text);
