#pragma once

#include <cstddef>
#include <functional>

// Work over `count` rows that do not depend on one another (rows read, vessels classified, rows
// written), shared out in blocks between the machine's cores: `work(begin, end)` runs once for
// each block, on this thread or another, several blocks at the same time. `done`, when given, is
// told the rows finished so far after each block run on this thread, so that a progress report
// stays on the caller's thread. A list of a few blocks runs here alone. The first exception a
// block throws is thrown here once every thread has stopped.
// The rows of a block: each block but the last has as many, from a multiple of it.
constexpr std::size_t kRowBlock = 1024;

void ForEachBlock(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work,
                  const std::function<void(std::size_t)>& done = {});
