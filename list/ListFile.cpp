#include "list/ListFile.h"

#include <utility>

#include "files/SafeFile.h"
#include "list/ListTable.h"
#include "list/ListText.h"

ListFileRead ReadListFile(const std::filesystem::path& path, std::size_t maxBytes)
{
    // A file the user names: followed through links as editors do, never a pipe, a device or a
    // folder, and bounded.
    FileRead file = ReadFileBounded(path, maxBytes, FileKind::UserNamed);
    ListFileRead r;
    if (file.status == FileReadStatus::TooLarge) {
        r.error = u"文件超过 " + LimitText(maxBytes) + u"，未读取";
        return r;
    }
    if (!file) {
        r.error = Utf8ToU16(file.reason);
        return r;
    }
    r.ok = true;
    r.bytes = std::move(file.bytes);
    return r;
}

std::u16string WriteListFile(const std::filesystem::path& path, std::string_view bytes)
{
    return WriteListFile(path, std::span<const std::string_view>(&bytes, 1));
}

std::u16string WriteListFile(const std::filesystem::path& path,
                             std::span<const std::string_view> pieces)
{
    // Whole or not at all, flushed and size-checked, and only over a regular file of the user's.
    const WholeFileResult written = WriteFileWhole(path, pieces, WholeFileFolder::Chosen);
    if (written.ok)
        return {};
    // A folder that is there but takes no new file (/proc, a mount of another kind) refuses the
    // temporary file as missing: said as what it is.
    std::error_code ec;
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    if (written.reason == "文件夹不存在" && std::filesystem::is_directory(folder, ec))
        return u"无法在文件夹 " + folder.u16string() + u" 中建立文件（不是可写入文件的文件夹）";
    return Utf8ToU16(written.reason);
}
