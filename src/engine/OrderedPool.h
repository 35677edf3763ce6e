#pragma once

// A pool of worker threads that runs numbered items and hands their results back in order, with
// admission against a budget (of memory, say) and a stop. It knows nothing of pictures: the run
// gives it what each item costs, how to make it and what to do with the result.

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>

namespace galvista {

/// How RunOrdered may run its items.
struct PoolLimits {
    /// Worker threads to start, at least 1 (no more than there are items); the system may give
    /// fewer, even none.
    int workers = 1;
    /// The most cost in progress at once; an item that costs more than the whole budget starts
    /// once nothing else is in progress, and runs alone.
    qint64 budget = 0;
    /// How many items past the last one delivered may start; 0 sets no bound. Each result
    /// waiting to be delivered may hold something (an open file), which this bounds.
    int lookahead = 0;
};

/// What a RunOrdered did.
struct PoolStats {
    /// The highest cost in progress at once.
    qint64 peakCost = 0;
    /// The worker threads the system gave; 0 means the items were made on the calling thread.
    int threads = 0;
};

/// Nothing to hold on a worker for its lifetime.
struct NoWorkerScope {};

/// Runs make(i) for i = 0..n-1 on worker threads and hands each result to deliver(i, result) on
/// the calling thread, in order of i. Items start in order of i, each once cost(i) fits the
/// budget beside the items in progress and it is within the lookahead. A WorkerScope is
/// constructed on each worker thread for its lifetime (a buffer reused from item to item).
///
/// cost and make are called on the workers, several at once, and must not throw. When the system
/// gives no thread at all, the items are made on the calling thread one at a time.
///
/// When cancel becomes true no further item starts and none is delivered any more; the items in
/// progress are finished and their results destroyed, undelivered, before RunOrdered returns.
template <class WorkerScope = NoWorkerScope, class Cost, class Make, class Deliver>
PoolStats RunOrdered(int n, const PoolLimits& limits, const std::atomic<bool>* cancel, Cost&& cost,
                     Make&& make, Deliver&& deliver) {
    using Result = std::invoke_result_t<Make&, int>;
    PoolStats stats;
    if (n <= 0) return stats;
    auto cancelled = [&] { return cancel && cancel->load(); };
    const int workerCount = std::clamp(limits.workers, 1, n);
    const int lookahead = limits.lookahead > 0 ? limits.lookahead : n;

    // Only items within lookahead of the next one to deliver are ever admitted, so that many
    // slots, taken in turn, hold every result not yet delivered: a run over tens of thousands of
    // items keeps a few dozen, not one per item.
    const size_t slotCount = size_t(std::min(lookahead, n));
    std::vector<std::optional<Result>> results(slotCount);
    auto slot = [&](int i) -> std::optional<Result>& { return results[size_t(i) % slotCount]; };
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<int> next{0};
    int running = 0, admitted = 0, delivered = 0;
    qint64 inUse = 0, peak = 0;

    auto work = [&] {
        [[maybe_unused]] const WorkerScope scope;
        for (;;) {
            if (cancelled()) break;
            const int i = next.fetch_add(1);
            if (i >= n) break;
            const qint64 itemCost = cost(i);
            {
                std::unique_lock lock(mutex);
                const auto may = [&] {
                    return admitted == i && (inUse == 0 || inUse + itemCost <= limits.budget) &&
                           i < delivered + lookahead;
                };
                // A stop is looked at now and then while an item waits for room.
                while (!may() && !cancelled()) ready.wait_for(lock, std::chrono::milliseconds(50));
                if (!may()) break;  // cancelled before it started
                ++admitted;
                inUse += itemCost;
                peak = std::max(peak, inUse);
                ready.notify_all();
            }
            Result result = make(i);
            std::lock_guard lock(mutex);
            inUse -= itemCost;
            slot(i) = std::move(result);
            ready.notify_all();
        }
        std::lock_guard lock(mutex);
        --running;
        ready.notify_all();
    };

    std::vector<std::thread> threads;
    threads.reserve(size_t(workerCount));
    for (int t = 0; t < workerCount; ++t) {
        {
            std::lock_guard lock(mutex);
            ++running;
        }
        try {
            threads.emplace_back(work);
        } catch (const std::system_error&) {
            // The system gives no more threads: the items go on with those it gave.
            std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    stats.threads = int(threads.size());

    for (int i = 0; i < n; ++i) {
        if (cancelled()) break;
        std::optional<Result> got;
        if (threads.empty()) {
            got.emplace(make(i));
        } else {
            std::unique_lock lock(mutex);
            ready.wait(lock, [&] { return slot(i).has_value() || running == 0; });
            if (!slot(i)) break;  // cancelled before this item was started
            got = std::move(slot(i));
            slot(i).reset();
        }
        deliver(i, std::move(*got));
        std::lock_guard lock(mutex);
        delivered = i + 1;
        ready.notify_all();
    }
    for (std::thread& t : threads) t.join();
    stats.peakCost = peak;
    return stats;
}

}  // namespace galvista
