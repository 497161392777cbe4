#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "classify/Utf8.h"

// The text of a list file as Excel and LibreOffice write it: UTF-8 with or without a byte-order
// mark, or GB18030 (of which GBK is a part), which Chinese Excel writes for "CSV (逗号分隔)".

// Gbk: GB18030 read through a converter that has only its one- and two-byte part.
enum class ListEncoding { Utf8, Utf8Bom, Gb18030, Gbk };

// How much of GB18030 the system's converter reads: all of it (glibc's iconv, Windows' code page
// 54936), or only GBK (Wine has code page 936 but not 54936), where a file with four-byte
// sequences is refused rather than read with characters lost.
enum class Gb18030Reach { Whole, GbkOnly };
Gb18030Reach SystemGb18030Reach();

// Said wherever a list was read as GBK.
inline constexpr std::u16string_view kGbkOnlyNote =
    u"此系统没有 GB18030 代码页（54936），按 GBK（936）读取，四字节的 GB18030 字符无法读取";

struct DecodedText
{
    bool ok = false;
    ListEncoding encoding = ListEncoding::Utf8;
    std::u16string text;
    // UTF-8 text left undecoded by RecognizeListText: its bytes, the mark dropped.
    std::string_view utf8;
    // Why the bytes are not text, with the offset of the first bad byte; empty when ok.
    std::u16string error;
};

// UTF-8 when the bytes are valid UTF-8 (a leading mark dropped), otherwise GB18030 as far as
// `reach` goes; bytes that are neither give an error and no text.
DecodedText DecodeListText(std::string_view bytes, Gb18030Reach reach = SystemGb18030Reach());
// The same, but UTF-8 stays as it is (in `utf8`, `text` empty), for a reader that decodes each
// cell as it goes rather than the whole file at once.
DecodedText RecognizeListText(std::string_view bytes, Gb18030Reach reach = SystemGb18030Reach());

// Whether the bytes are well-formed UTF-8 (as IsValidUtf8), checked in pieces on every core.
bool IsUtf8Text(std::string_view bytes);

// "UTF-8", "UTF-8 (BOM)", "GB18030", "GBK".
std::u16string_view EncodingName(ListEncoding encoding);
