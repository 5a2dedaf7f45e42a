// The batch workers: tables handed out one at a time, reports handed back in argument order.
#include "report/report_runner.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/fp_environment.h"

namespace tervala {

unsigned all_cores() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

void run_table_reports(const std::vector<std::string>& names, const report_settings& settings,
                       unsigned workers, const std::function<void(table_report&&)>& deliver) {
    const std::size_t count = names.size();
    if (count == 0) return;
    // More workers than cores compute nothing sooner, and each holds a pattern's memory.
    if (workers == 0 || workers > all_cores()) workers = all_cores();
    if (workers > count) workers = static_cast<unsigned>(count);
    if (workers == 1) {
        use_extended_precision();
        report_storage storage;
        for (const std::string& name : names)
            for (table_report& set : make_result_sets(name, settings, storage))
                deliver(std::move(set));
        return;
    }

    std::vector<std::optional<std::vector<table_report>>> done(count);
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<std::size_t> next{0};
    std::vector<std::jthread> threads;
    threads.reserve(workers);
    for (unsigned w = 0; w < workers; ++w) {
        threads.emplace_back([&] {
            // Long double arithmetic with its full mantissa, whatever a new thread starts with.
            use_extended_precision();
            report_storage storage; // this worker's own
            for (std::size_t i = next++; i < count; i = next++) {
                std::vector<table_report> sets = make_result_sets(names[i], settings, storage);
                std::lock_guard lock(mutex);
                done[i] = std::move(sets);
                finished.notify_all();
            }
        });
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_lock lock(mutex);
        finished.wait(lock, [&] { return done[i].has_value(); });
        std::vector<table_report> sets = std::move(*done[i]);
        done[i].reset();
        lock.unlock();
        for (table_report& set : sets)
            deliver(std::move(set));
    }
}

} // namespace tervala
