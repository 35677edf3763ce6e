#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/OrderedPool.h"

using namespace galvista;

namespace {

// What the fake items saw while they ran, measured by the items themselves.
struct Watch {
    std::atomic<qint64> inProgress{0};
    std::atomic<qint64> most{0};
    std::atomic<int> running{0};
    std::atomic<int> delivered{0};
    std::atomic<bool> withinLookahead{true};
    std::atomic<bool> expensiveRanAlone{true};

    void Start(qint64 cost, bool expensive) {
        const qint64 now = inProgress += cost;
        qint64 seen = most.load();
        while (now > seen && !most.compare_exchange_weak(seen, now)) {
        }
        const int together = ++running;
        if (expensive && together > 1) expensiveRanAlone = false;
    }
    void End(qint64 cost) {
        inProgress -= cost;
        --running;
    }
};

// Counts the results alive, so that a test sees every one delivered or destroyed.
struct Item {
    int index = -1;
    std::shared_ptr<int> token;
};

thread_local bool tInScope = false;
std::atomic<int> gScopes{0};

struct CountedScope {
    CountedScope() {
        tInScope = true;
        ++gScopes;
    }
    ~CountedScope() {
        tInScope = false;
        --gScopes;
    }
};

}  // namespace

// Items start in order as their cost fits the budget beside those in progress (one dearer than
// the whole budget alone), results come back in order, and no item starts beyond the lookahead.
// The costs in progress are measured by the items themselves, not taken from the pool.
TEST(OrderedPool, KeepsEveryBudgetAndHandsResultsBackInOrder) {
    const std::vector<qint64> costs = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3, 2, 3, 8, 4};
    const int n = int(costs.size());
    for (const qint64 budget : {qint64(1000), qint64(12), qint64(9), qint64(5), qint64(1)}) {
        for (const int workers : {1, 2, 4}) {
            SCOPED_TRACE(testing::Message()
                         << "budget " << budget << ", " << workers << " workers");
            Watch watch;
            PoolLimits limits{workers, budget, 3};
            std::vector<int> order;
            auto make = [&](int i) {
                const qint64 cost = costs[size_t(i)];
                if (i >= watch.delivered.load() + limits.lookahead) watch.withinLookahead = false;
                EXPECT_TRUE(tInScope);
                watch.Start(cost, cost > budget);
                std::this_thread::sleep_for(std::chrono::microseconds(300 * (i % 4)));
                watch.End(cost);
                return Item{i, nullptr};
            };
            const PoolStats stats = RunOrdered<CountedScope>(
                n, limits, nullptr, [&](int i) { return costs[size_t(i)]; }, make,
                [&](int i, Item&& item) {
                    EXPECT_EQ(item.index, i);
                    order.push_back(i);
                    ++watch.delivered;
                });
            ASSERT_EQ(order.size(), size_t(n));
            for (int i = 0; i < n; ++i) EXPECT_EQ(order[size_t(i)], i);
            const qint64 dearest = *std::max_element(costs.begin(), costs.end());
            EXPECT_LE(watch.most.load(), std::max(budget, dearest));
            EXPECT_LE(watch.most.load(), stats.peakCost);
            EXPECT_LE(stats.peakCost, std::max(budget, dearest));
            EXPECT_TRUE(watch.expensiveRanAlone);
            EXPECT_TRUE(watch.withinLookahead);
            EXPECT_GE(stats.threads, 1);
            EXPECT_LE(stats.threads, workers);
            EXPECT_EQ(gScopes.load(), 0);
        }
    }
}

// Where the budget holds two items, two workers do run them at once: the first item waits for
// the second to start.
TEST(OrderedPool, RunsItemsTogetherWhereTheBudgetAllows) {
    std::atomic<int> started{0};
    std::atomic<bool> overlapped{false};
    RunOrdered(
        2, PoolLimits{2, 10, 0}, nullptr, [](int) { return qint64(5); },
        [&](int) {
            ++started;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (started.load() < 2 && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (started.load() == 2) overlapped = true;
            return 0;
        },
        [](int, int&&) {});
    EXPECT_TRUE(overlapped);
}

// A stop ends the deliveries at once; items in progress finish, and their results are destroyed
// undelivered before the pool returns.
TEST(OrderedPool, AStopDeliversNothingMoreAndLeavesNoResultBehind) {
    for (const int workers : {1, 3}) {
        std::atomic<bool> cancel{false};
        auto alive = std::make_shared<int>(0);
        std::vector<int> delivered;
        std::atomic<int> made{0};
        RunOrdered(
            50, PoolLimits{workers, 100, 0}, &cancel, [](int) { return qint64(1); },
            [&](int i) {
                ++made;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return Item{i, alive};
            },
            [&](int i, Item&&) {
                delivered.push_back(i);
                if (i == 4) cancel = true;
            });
        EXPECT_EQ(delivered, std::vector<int>({0, 1, 2, 3, 4})) << workers;
        EXPECT_LT(made.load(), 50) << workers;
        EXPECT_EQ(alive.use_count(), 1) << workers;  // every result made is gone
    }
}

// A stop before the first item starts nothing.
TEST(OrderedPool, AStopBeforeTheStartMakesNothing) {
    std::atomic<bool> cancel{true};
    std::atomic<int> made{0};
    int delivered = 0;
    RunOrdered(
        10, PoolLimits{2, 100, 0}, &cancel, [](int) { return qint64(1); },
        [&](int) { return ++made; }, [&](int, int&&) { ++delivered; });
    EXPECT_EQ(made.load(), 0);
    EXPECT_EQ(delivered, 0);
}
