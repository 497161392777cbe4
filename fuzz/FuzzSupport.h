#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// A failed property is a finding: print what failed and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                       \
    do {                                                                                       \
        if (!(cond)) {                                                                         \
            std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond);  \
            std::abort();                                                                      \
        }                                                                                      \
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
