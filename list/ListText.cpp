/*
 * Finds out in which encoding a list's bytes are written and turns them into UTF-16.
 * RecognizeListText tries the UTF-8 mark, then UTF-8 without a mark, then the system's GB18030 or
 * GBK converter; DecodeListText calls it and decodes what it left as UTF-8. A `utf8` view in the
 * result points into the caller's bytes, which must outlive it.
 */
#include "list/ListText.h"

#include <algorithm>
#include <atomic>

#include "list/RowBlocks.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// The offset of the first four-byte GB18030 sequence (a lead byte, then a digit), or npos.
std::size_t FirstFourByteSequence(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        if (b < 0x81 || b == 0xFF) {
            ++i;
            continue;
        }
        // A digit cannot be the second byte of a two-byte character, so it marks a four-byte one.
        // Other pairs are skipped whole, or their second byte could pass for a lead byte.
        if (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '9')
            return i;
        i += 2;
    }
    return std::string_view::npos;
}

// GB18030, or GBK for GbkOnly, through the system's converter: glibc's iconv on Linux, code page
// 54936 or 936 on Windows, so the core needs no converter library of its own. False at the first
// byte it does not read, with its offset where the converter tells it.
bool DecodeGb(std::string_view bytes, Gb18030Reach reach, std::u16string& out,
              std::size_t& badOffset)
{
    out.clear();
    badOffset = 0;
    if (bytes.empty())
        return true;
#ifdef _WIN32
    const UINT codePage = reach == Gb18030Reach::Whole ? 54936 : 936;
    // The Windows call takes its length as an int. On this system badOffset stays 0 on failure, as
    // the call reports no position.
    if (bytes.size() > 0x7FFFFFFF)
        return false;
    // The first call only measures, the second fills the buffer. MB_ERR_INVALID_CHARS makes a bad
    // byte fail instead of being replaced.
    const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(),
                        static_cast<int>(bytes.size()), reinterpret_cast<wchar_t*>(out.data()), n);
    return true;
#else
    // Naming the byte order keeps iconv from writing a byte-order mark in front.
    iconv_t cd = iconv_open("UTF-16LE", reach == Gb18030Reach::Whole ? "GB18030" : "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // Roomy enough for the longest result: one input byte gives at most two output bytes, so a
    // failure below comes from the input.
    std::string buffer(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outp = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
        // iconv stops at the sequence it cannot read: with 100 bytes given and 40 left, the bad
        // one is at offset 60.
        badOffset = bytes.size() - inLeft;
        return false;
    }
    const std::size_t written = buffer.size() - outLeft;
    out.resize(written / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<char16_t>(static_cast<unsigned char>(buffer[2 * i])
                                       | (static_cast<unsigned char>(buffer[2 * i + 1]) << 8));
    return true;
#endif
}

} // namespace

Gb18030Reach SystemGb18030Reach()
{
#ifdef _WIN32
    static const Gb18030Reach reach =
        IsValidCodePage(54936) ? Gb18030Reach::Whole : Gb18030Reach::GbkOnly;
    return reach;
#else
    return Gb18030Reach::Whole;
#endif
}

bool IsUtf8Text(std::string_view bytes)
{
    // Pieces begin before an ASCII byte, which no sequence holds, so each is checked alone.
    constexpr std::size_t kPiece = 256; // bytes; a block of pieces is 256 KB
    // Both ends of a block move by the same rule, so one block ends where the next begins. If a
    // three-byte character covers bytes 255 to 257, the boundary at 256 moves to 258 when an ASCII
    // byte follows there.
    const auto pieceStart = [&](std::size_t at) {
        if (at == 0 || at >= bytes.size())
            return std::min(at, bytes.size());
        while (at < bytes.size() && static_cast<unsigned char>(bytes[at]) >= 0x80)
            ++at;
        return at;
    };
    std::atomic<bool> valid{true};
    ForEachBlock((bytes.size() + kPiece - 1) / kPiece, [&](std::size_t begin, std::size_t end) {
        // The flag goes from true to false and carries no other data, so relaxed order is enough;
        // blocks begun after a failure are skipped.
        if (!valid.load(std::memory_order_relaxed))
            return;
        const std::size_t from = pieceStart(begin * kPiece), to = pieceStart(end * kPiece);
        if (from < to && !IsValidUtf8(bytes.substr(from, to - from)))
            valid.store(false, std::memory_order_relaxed);
    });
    return valid.load();
}

DecodedText RecognizeListText(std::string_view bytes, Gb18030Reach reach)
{
    DecodedText d;
    if (bytes.substr(0, kBom.size()) == kBom) {
        d.encoding = ListEncoding::Utf8Bom;
        bytes.remove_prefix(kBom.size());
        if (!IsUtf8Text(bytes)) {
            d.error = u"文件以 UTF-8 标记开头，但含有不是 UTF-8 的字节";
            return d;
        }
        d.utf8 = bytes;
        d.ok = true;
        return d;
    }
    // Asked before GB18030, whose converter would read many UTF-8 files as wrong characters
    // without an error. Plain ASCII and an empty file end here too.
    if (IsUtf8Text(bytes)) {
        d.encoding = ListEncoding::Utf8;
        d.utf8 = bytes;
        d.ok = true;
        return d;
    }
    d.encoding = reach == Gb18030Reach::Whole ? ListEncoding::Gb18030 : ListEncoding::Gbk;
    // Looked for before converting, so that the message can name the four-byte character as the
    // cause. Offsets count from 0, the message from 1.
    if (reach == Gb18030Reach::GbkOnly) {
        if (const std::size_t at = FirstFourByteSequence(bytes); at != std::string_view::npos) {
            d.error = u"文件含有四字节的 GB18030 字符（第 " + Utf8ToU16(std::to_string(at + 1))
                      + u" 字节起），未读取：" + std::u16string(kGbkOnlyNote);
            return d;
        }
    }
    std::size_t bad = 0;
    if (!DecodeGb(bytes, reach, d.text, bad)) {
        d.text.clear();
        d.error = u"文件既不是 UTF-8 也不是 GB18030/GBK 文本（第 "
                  + Utf8ToU16(std::to_string(bad + 1)) + u" 字节起无法识别）";
        return d;
    }
    d.ok = true;
    return d;
}

DecodedText DecodeListText(std::string_view bytes, Gb18030Reach reach)
{
    DecodedText d = RecognizeListText(bytes, reach);
    if (d.ok && (d.encoding == ListEncoding::Utf8 || d.encoding == ListEncoding::Utf8Bom)) {
        d.text = Utf8ToU16(d.utf8);
        // Cleared so that the decoded result no longer depends on the caller's bytes.
        d.utf8 = {};
    }
    return d;
}

std::u16string_view EncodingName(ListEncoding encoding)
{
    switch (encoding) {
    case ListEncoding::Utf8:
        return u"UTF-8";
    case ListEncoding::Utf8Bom:
        return u"UTF-8 (BOM)";
    case ListEncoding::Gb18030:
        return u"GB18030";
    case ListEncoding::Gbk:
        return u"GBK";
    }
    return u"UTF-8";
}
