/*
 * Moves a damaged file out of the way under a stamped, numbered name in the same folder, then
 * prunes the older copies. The folder listing is the only record of the history: names are parsed
 * back into stamp and number and sorted, and that list serves both to pick the next number and to
 * choose what to remove. When no name is free or the rename fails, the result is empty and nothing
 * is pruned.
 */
#include "files/SetAside.h"

#include <algorithm>
#include <charconv>
#include <ctime>
#include <string>
#include <string_view>
#include <system_error>
#include <tuple>

#include "files/SafeFile.h"

namespace {

std::filesystem::path FolderOf(const std::filesystem::path& path)
{
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Zero-padded to a fixed 15 characters, so comparing two stamps as text compares their local
// times.
std::string Stamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The time stamp and number of a copy's name, or false for a name that is no copy of `path`.
bool ReadCopyName(const std::u8string& name, const std::u8string& head,
                  const std::u8string& extension, std::string* stamp, unsigned* number)
{
    // The length test keeps the subtraction below from wrapping and the head and extension from
    // overlapping in a short name.
    if (name.size() <= head.size() + extension.size() || !name.starts_with(head)
        || !name.ends_with(extension))
        return false;
    const std::u8string middle =
        name.substr(head.size(), name.size() - head.size() - extension.size());
    // "YYYYMMDD-HHMMSS-n"
    if (middle.size() < 17 || middle[8] != u8'-' || middle[15] != u8'-')
        return false;
    const std::string narrow(middle.begin(), middle.end());
    for (std::size_t i = 0; i < 15; ++i)
        if (i != 8 && (narrow[i] < '0' || narrow[i] > '9'))
            return false;
    const char* end = narrow.data() + narrow.size();
    // The number must run to the end and fit an unsigned: "12" gives 12, while "12x" or an
    // overflowing value means the name is no copy.
    const auto [after, error] = std::from_chars(narrow.data() + 16, end, *number);
    if (error != std::errc() || after != end)
        return false;
    *stamp = narrow.substr(0, 15);
    return true;
}

using Copy = std::tuple<std::string, unsigned, std::filesystem::path>;

// The copies with their stamps and numbers, newest first.
std::vector<Copy> Copies(const std::filesystem::path& path)
{
    const std::u8string head = path.stem().u8string() + u8".damaged-";
    const std::u8string extension = path.extension().u8string();
    std::vector<Copy> found;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(FolderOf(path), ec)) {
        std::string stamp;
        unsigned number = 0;
        if (ReadCopyName(entry.path().filename().u8string(), head, extension, &stamp, &number))
            found.emplace_back(stamp, number, entry.path());
    }
    // Numbers compare as integers, so within one second copy 10 comes before copy 9, which text
    // order would reverse.
    std::sort(found.begin(), found.end(), [](const Copy& a, const Copy& b) { return a > b; });
    return found;
}

} // namespace

std::vector<std::filesystem::path> SetAsideCopies(const std::filesystem::path& path)
{
    std::vector<std::filesystem::path> copies;
    for (Copy& copy : Copies(path))
        copies.push_back(std::move(std::get<2>(copy)));
    return copies;
}

std::filesystem::path SetAsideDamaged(const std::filesystem::path& path, std::size_t keep)
{
    const std::string stamp = Stamp();
    std::filesystem::path copy;
    std::error_code ec;
    // Numbered after the newest copy of the same second, so that the names keep the order.
    const std::vector<Copy> earlier = Copies(path);
    // Gaps left by pruning are not reused. With copies 1 to 5 left from this second, the next is
    // 6; taking the free 0 would sort the new copy as the oldest, and it would be pruned at once.
    const unsigned first = !earlier.empty() && std::get<0>(earlier.front()) == stamp
                               ? std::get<1>(earlier.front()) + 1
                               : 0;
    for (unsigned n = first; n < first + 100; ++n) {
        std::filesystem::path name = path.stem();
        name += ".damaged-" + stamp + "-" + std::to_string(n);
        name += path.extension();
        const std::filesystem::path candidate = FolderOf(path) / name;
        // The link itself is looked at, not its target, so a dangling link also counts as a taken
        // name.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, ec))) {
            copy = candidate;
            break;
        }
    }
    if (copy.empty())
        return {};
    std::filesystem::rename(path, copy, ec);
    if (ec) {
        LogFileDecision(FileLogLevel::Refusal,
                        "damaged file not set aside: " + path.string() + ": " + ec.message());
        return {};
    }
    LogFileDecision(FileLogLevel::Change,
                    "damaged file set aside: " + path.string() + " -> " + copy.string());
    // Listed again after the rename so that the new copy counts towards `keep`; indices from
    // `keep` on are the oldest.
    const std::vector<std::filesystem::path> copies = SetAsideCopies(path);
    for (std::size_t i = keep; i < copies.size(); ++i)
        if (RemoveOwnFile(copies[i]))
            LogFileDecision(FileLogLevel::Change,
                            "old set-aside copy removed: " + copies[i].string());
    return copy;
}
