#include "list/ListText.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <iconv.h>
#endif

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// GB18030 through the system's converter: glibc's iconv on Linux, code page 54936 on Windows,
// so the core needs no converter library of its own. False at the first byte that is not
// GB18030, with its offset.
bool DecodeGb18030(std::string_view bytes, std::u16string& out, std::size_t& badOffset)
{
    out.clear();
    badOffset = 0;
    if (bytes.empty())
        return true;
#ifdef _WIN32
    if (bytes.size() > 0x7FFFFFFF)
        return false;
    const int n = MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, bytes.data(),
                                      static_cast<int>(bytes.size()), nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    MultiByteToWideChar(54936, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(out.data()), n);
    return true;
#else
    iconv_t cd = iconv_open("UTF-16LE", "GB18030");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    std::string buffer(bytes.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outp = buffer.data();
    std::size_t outLeft = buffer.size();
    const std::size_t r = iconv(cd, &in, &inLeft, &outp, &outLeft);
    iconv_close(cd);
    if (r == static_cast<std::size_t>(-1) || inLeft != 0) {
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

DecodedText DecodeListText(std::string_view bytes)
{
    DecodedText d;
    if (bytes.substr(0, kBom.size()) == kBom) {
        d.encoding = ListEncoding::Utf8Bom;
        bytes.remove_prefix(kBom.size());
        if (!IsValidUtf8(bytes)) {
            d.error = u"文件以 UTF-8 标记开头，但含有不是 UTF-8 的字节";
            return d;
        }
        d.text = Utf8ToU16(bytes);
        d.ok = true;
        return d;
    }
    if (IsValidUtf8(bytes)) {
        d.encoding = ListEncoding::Utf8;
        d.text = Utf8ToU16(bytes);
        d.ok = true;
        return d;
    }
    d.encoding = ListEncoding::Gb18030;
    std::size_t bad = 0;
    if (!DecodeGb18030(bytes, d.text, bad)) {
        d.text.clear();
        d.error = u"文件既不是 UTF-8 也不是 GB18030/GBK 文本（第 "
                  + Utf8ToU16(std::to_string(bad + 1)) + u" 字节起无法识别）";
        return d;
    }
    d.ok = true;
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
    }
    return u"UTF-8";
}
