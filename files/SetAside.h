#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

// Damaged files of ours set aside beside their place, so that nothing the user had is lost and a
// fresh file can take the place. The copies keep a history: each goes to a name of its own,
// "<stem>.damaged-<YYYYMMDD-HHMMSS>-<n><extension>" (local time; n tells apart two in one second),
// and only the newest few are kept.

inline constexpr std::size_t kSetAsideCopiesKept = 5;

// Moves `path` aside, never over an earlier copy, then removes the copies beyond the newest
// `keep` (regular files of ours only). The copy's path; empty when the file could not be moved.
std::filesystem::path SetAsideDamaged(const std::filesystem::path& path,
                                      std::size_t keep = kSetAsideCopiesKept);

// The copies set aside for `path`, newest first.
std::vector<std::filesystem::path> SetAsideCopies(const std::filesystem::path& path);
