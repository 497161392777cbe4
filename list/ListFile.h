#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

// A list file the user names, by the rule of such files (files/SafeFile.h): followed through
// links, read only when it is a regular file (a pipe, a device or a folder is refused without
// waiting on it), at most `maxBytes`; written whole through a temporary file beside it and a
// rename, so that a failed write leaves the old file as it was, and never over a file the user
// made read-only.

struct ListFileRead
{
    bool ok = false;
    std::string bytes;
    std::u16string error; // "不是普通文件", "文件超过 64 MB，未读取"…
};

ListFileRead ReadListFile(const std::filesystem::path& path, std::size_t maxBytes);

// Empty on success, otherwise why the file was not written.
std::u16string WriteListFile(const std::filesystem::path& path, std::string_view bytes);
// The same with the bytes in pieces, one after another.
std::u16string WriteListFile(const std::filesystem::path& path,
                             std::span<const std::string_view> pieces);
