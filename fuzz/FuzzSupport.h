#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// A failed property is a finding: print what failed and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                           \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);       \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Each byte as one character (Latin-1): ASCII input stays comparable with the C library.
inline std::u16string BytesAsLatin1(const std::uint8_t* data, std::size_t size)
{
    return std::u16string(data, data + size);
}

// Each pair of bytes as one UTF-16 unit, little-endian: wide spaces, CJK text, lone surrogates.
inline std::u16string BytesAsUtf16(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    text.reserve(size / 2);
    for (std::size_t i = 0; i + 1 < size; i += 2)
        text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    return text;
}

inline std::string Narrow(const std::u16string& text)
{
    std::string s;
    for (char16_t c : text)
        s.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return s;
}

// Bytes read as UTF-8, leniently: a byte that does not start a well-formed sequence stands for
// itself (as Latin-1), so every input is some text and readable seeds stay readable.
inline std::u16string BytesAsUtf8(const std::uint8_t* data, std::size_t size)
{
    std::u16string text;
    std::size_t i = 0;
    while (i < size) {
        const std::uint8_t b = data[i];
        std::size_t len = b < 0x80         ? 1
                          : (b >> 5) == 6  ? 2
                          : (b >> 4) == 14 ? 3
                          : (b >> 3) == 30 ? 4
                                           : 0;
        char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
        bool ok = len > 0 && i + len <= size;
        for (std::size_t k = 1; ok && k < len; ++k) {
            ok = (data[i + k] & 0xC0) == 0x80;
            c = (c << 6) | (data[i + k] & 0x3F);
        }
        if (!ok || c > 0x10FFFF) {
            text.push_back(b);
            ++i;
            continue;
        }
        if (c >= 0x10000) {
            c -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            text.push_back(static_cast<char16_t>(c));
        }
        i += len;
    }
    return text;
}

// The input's text cut at line feeds into `count` fields; missing fields are empty.
inline std::vector<std::u16string> Fields(const std::uint8_t* data, std::size_t size,
                                          std::size_t count)
{
    std::vector<std::u16string> fields;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= size && fields.size() + 1 < count; ++i) {
        if (i == size || data[i] == '\n') {
            fields.push_back(BytesAsUtf8(data + start, i - start));
            start = i + 1;
        }
    }
    if (fields.size() < count)
        fields.push_back(start < size ? BytesAsUtf8(data + start, size - start) : std::u16string());
    fields.resize(count);
    return fields;
}
