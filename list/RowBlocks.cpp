#include "list/RowBlocks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

void ForEachBlock(std::size_t count, const std::function<void(std::size_t, std::size_t)>& work,
                  const std::function<void(std::size_t)>& done)
{
    // A block is long enough that handing it out costs nothing beside it.
    constexpr std::size_t kBlock = kRowBlock;
    // More threads than this gain little on a list and take the memory of their stacks.
    constexpr std::size_t kMostThreads = 16;
    const std::size_t blocks = (count + kBlock - 1) / kBlock;
    const std::size_t threads =
        std::min({static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency())),
                  kMostThreads, blocks});
    std::atomic<std::size_t> next{0}, finished{0};
    std::atomic<bool> failed{false};
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto run = [&](bool here) {
        while (!failed.load(std::memory_order_relaxed)) {
            const std::size_t b = next.fetch_add(1);
            if (b >= blocks)
                return;
            const std::size_t begin = b * kBlock;
            const std::size_t end = std::min(count, begin + kBlock);
            try {
                work(begin, end);
                const std::size_t total = finished.fetch_add(end - begin) + (end - begin);
                if (here && done)
                    done(total);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureLock);
                if (!failure)
                    failure = std::current_exception();
                failed = true;
            }
        }
    };
    std::vector<std::thread> pool;
    for (std::size_t i = 1; i < threads; ++i) {
        try {
            pool.emplace_back(run, false);
        } catch (const std::system_error&) {
            break; // no thread to be had: the ones there are do the work
        }
    }
    run(true);
    for (std::thread& t : pool)
        t.join();
    if (failure)
        std::rethrow_exception(failure);
}
