#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "classify/Utf8.h"

// The text of a list file as Excel and LibreOffice write it: UTF-8 with or without a byte-order
// mark, or GB18030 (of which GBK is a part), which Chinese Excel writes for "CSV (逗号分隔)".

enum class ListEncoding { Utf8, Utf8Bom, Gb18030 };

struct DecodedText
{
    bool ok = false;
    ListEncoding encoding = ListEncoding::Utf8;
    std::u16string text;
    // Why the bytes are not text, with the offset of the first bad byte; empty when ok.
    std::u16string error;
};

// UTF-8 when the bytes are valid UTF-8 (a leading mark dropped), otherwise GB18030; bytes that are
// neither give an error and no text.
DecodedText DecodeListText(std::string_view bytes);

// "UTF-8", "UTF-8 (BOM)", "GB18030".
std::u16string_view EncodingName(ListEncoding encoding);
