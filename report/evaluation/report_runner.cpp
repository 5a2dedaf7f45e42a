// The batch workers: tables handed out one at a time, reports handed back in argument order.
//
// The calling thread delivers; the workers take the next table from `next_` and put its result
// sets into its slot. A worker that runs out of memory marks its table for a second try, frees
// its storage and ends. The calling thread computes a table itself when the table was marked, or
// when no worker is left to take it; out of memory there, it frees its own storage, lets the other
// workers take no new table, waits until they have ended and tries once more alone.
#include "report/evaluation/report_runner.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "platform/fp_environment.h"
#include "platform/threads.h"

namespace tervala {

namespace {

// A worker's stack: the pure code it runs needs a few kilobytes, and a smaller stack lets more
// workers start under a limit of address space.
constexpr std::size_t worker_stack_bytes = std::size_t{512} << 10;

enum class slot_state { waiting, done, again };

struct slot {
    slot_state state = slot_state::waiting;
    std::vector<result_set> sets;
};

// The report of a table that could not get the memory it needs.
std::vector<result_set> out_of_memory_report(const std::string& name) {
    std::vector<result_set> sets(1);
    sets[0].name = name;
    sets[0].status = exit_code::out_of_memory;
    sets[0].message = "not enough memory to report this table";
    return sets;
}

class table_run {
  public:
    table_run(const std::vector<std::string>& names, const report_settings& settings)
        : names_(names), settings_(settings), slots_(names.size()) {}

    // Starts up to `wanted` workers; how many started, and why the others did not.
    worker_count start(unsigned wanted) {
        worker_count count;
        count.wanted = wanted;
        threads_ = std::make_unique<joinable_thread[]>(wanted);
        for (; count.started < wanted; ++count.started) {
            {
                std::lock_guard lock(mutex_);
                ++running_;
            }
            const auto entry = [](void* run) { static_cast<table_run*>(run)->work(); };
            if (threads_[count.started].start(entry, this, worker_stack_bytes, count.why)) continue;
            std::lock_guard lock(mutex_);
            --running_;
            break;
        }
        return count;
    }

    // Delivers every table's result sets in order, computing those no worker could.
    void deliver_all(const std::function<void(result_set&&)>& deliver) {
        for (std::size_t i = 0; i < names_.size(); ++i) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock,
                          [&] { return slots_[i].state != slot_state::waiting || running_ == 0; });
            std::vector<result_set> sets;
            if (slots_[i].state == slot_state::done) {
                sets = std::move(slots_[i].sets);
                slots_[i].sets = {};
                lock.unlock();
            } else {
                // Marked for a second try, or never taken: no worker will take it now.
                lock.unlock();
                sets = compute_here(i);
            }
            for (result_set& set : sets)
                deliver(std::move(set));
        }
    }

    ~table_run() { end_workers(); }

  private:
    void work() {
        // Long double arithmetic with its full mantissa, whatever a new thread starts with.
        use_extended_precision();
        work_through();
        // The worker's memory is gone by now: the calling thread may count on it.
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
    }

    void work_through() {
        report_storage storage; // this worker's own
        for (;;) {
            std::size_t i = 0;
            {
                std::lock_guard lock(mutex_);
                if (stopping_ || next_ == names_.size()) break;
                i = next_++;
            }
            try {
                std::vector<result_set> sets = make_result_sets(names_[i], settings_, storage);
                std::lock_guard lock(mutex_);
                slots_[i].sets = std::move(sets);
                slots_[i].state = slot_state::done;
                changed_.notify_all();
            } catch (const std::bad_alloc&) {
                std::lock_guard lock(mutex_);
                slots_[i].state = slot_state::again;
                break;
            }
        }
    }

    // Lets the workers take no new table and waits until they have ended, their stacks freed.
    void end_workers() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        threads_.reset(); // each joins as it goes
    }

    // Table i on the calling thread; short of memory, once more with all memory of earlier tables
    // and of the workers given back.
    std::vector<result_set> compute_here(std::size_t i) {
        use_extended_precision();
        for (bool alone = false;; alone = true) {
            try {
                return make_result_sets(names_[i], settings_, own_);
            } catch (const std::bad_alloc&) {
                own_ = report_storage{};
            }
            if (alone) break;
            end_workers();
        }
        return out_of_memory_report(names_[i]);
    }

    const std::vector<std::string>& names_;
    const report_settings& settings_;
    std::mutex mutex_;
    std::condition_variable changed_; // a slot filled or marked, or a worker ended
    std::vector<slot> slots_;         // under mutex_
    std::size_t next_ = 0;            // the next table for a worker; under mutex_
    unsigned running_ = 0;            // workers not yet ended; under mutex_
    bool stopping_ = false;           // workers take no new table; under mutex_
    report_storage own_;              // the calling thread's, for the tables it computes
    std::unique_ptr<joinable_thread[]> threads_;
};

} // namespace

unsigned all_cores() {
    unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : n;
}

worker_count run_result_sets(const std::vector<std::string>& names, const report_settings& settings,
                             unsigned workers, const std::function<void(result_set&&)>& deliver) {
    const std::size_t count = names.size();
    if (count == 0) return {};
    // More workers than cores compute nothing sooner, and each holds a pattern's memory.
    if (workers == 0 || workers > all_cores()) workers = all_cores();
    if (workers > count) workers = static_cast<unsigned>(count);
    table_run run(names, settings);
    // One worker is the calling thread itself.
    worker_count started = workers == 1 ? worker_count{1, 1, {}} : run.start(workers);
    run.deliver_all(deliver);
    return started;
}

} // namespace tervala
