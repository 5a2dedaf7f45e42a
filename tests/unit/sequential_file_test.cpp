// The input file: the line rules, opening and closing, the names, the errors of failed opens and
// reads (real ones where they can be provoked, the platform seam where not), the size cap, and
// files that are not regular files refused without blocking.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "platform/file_system.h"
#include "services/sequential_file.h"

using namespace tervala;
namespace fs = std::filesystem;

namespace {

struct sequential_file_test : ::testing::Test {
    sequential_file file;
    fs::path folder;

    sequential_file_test() {
        reset_error_state();
        host_state.reset();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = fs::temp_directory_path() /
                 ("tervala_files_" + std::to_string(::getpid()) + "_" + test->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~sequential_file_test() override {
        file.close_at_end();
        set_file_system(nullptr);
        reset_error_state();
        host_state.reset();
        fs::remove_all(folder);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

    // The error the open raised, cleared again.
    error_code open_error(std::string_view name) {
        file.open_input(name);
        const error_code e = pending_error();
        reset_error_state();
        return e;
    }

    // True when the file is open: line input on a file that is not raises 52.
    bool is_open() {
        file.line_input();
        const bool open = pending_error() != error_code::bad_file_name_or_number;
        reset_error_state();
        return open;
    }

    // Every line up to "Input past end of file", which must come and leave the empty line.
    std::vector<std::string> all_lines() {
        std::vector<std::string> lines;
        for (int guard = 0; guard < 100000 && !error_pending(); ++guard) {
            const std::string_view line = file.line_input();
            if (error_pending()) {
                EXPECT_EQ(line, "");
            } else {
                lines.emplace_back(line);
            }
        }
        EXPECT_EQ(pending_error(), error_code::input_past_end_of_file);
        reset_error_state();
        return lines;
    }
};

TEST_F(sequential_file_test, line_breaks_end_of_file_and_ctrl_z) {
    struct row {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const row rows[] = {
        {"cr lf", "a\r\nb", {"a", "b"}},
        {"lf cr", "a\n\rb", {"a", "b"}},
        {"cr cr", "a\r\rb", {"a", "", "b"}},
        {"lf lf", "a\n\nb", {"a", "", "b"}},
        {"lf cr lf", "a\n\r\nb", {"a", "", "b"}},
        {"cr lf cr", "a\r\n\rb", {"a", "", "b"}},
        {"only breaks", "\r\n\r\n", {"", ""}},
        {"lf cr then lf", "\n\r\n", {"", ""}},
        {"mixed", "a\rb\nc\r\n", {"a", "b", "c"}},
        {"no final break", "a", {"a"}},
        {"final cr lf", "a\r\n", {"a"}},
        {"final lone cr", "ab\r", {"ab"}},
        {"blanks kept", "x  \t y\n\n", {"x  \t y", ""}},
        {"other bytes kept",
         std::string("\tx\0\xff y ", 6) + "\n",
         {std::string("\tx\0\xff y ", 6)}},
        {"empty", "", {}},
        {"ctrl-z in the middle",
         "a\x1a"
         "b\r\nc",
         {"a"}},
        {"ctrl-z after a break",
         "a\r\n\x1a"
         "b",
         {"a"}},
        {"ctrl-z inside a break", "a\r\x1a\n", {"a"}},
        {"ctrl-z at the end", "a\n\x1a", {"a"}},
        {"ctrl-z first",
         "\x1a"
         "abc",
         {}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        file.open_input(write("t.txt", r.bytes));
        ASSERT_FALSE(error_pending());
        // Each line stays readable until the file is closed.
        std::vector<std::string_view> views;
        for (std::size_t k = 0; k < r.lines.size(); ++k)
            views.push_back(file.line_input());
        EXPECT_FALSE(error_pending());
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), r.lines);
        EXPECT_EQ(file.line_input(), "");
        EXPECT_EQ(pending_error(), error_code::input_past_end_of_file);
        reset_error_state();
        // Past the end it stays past the end.
        EXPECT_EQ(file.line_input(), "");
        EXPECT_EQ(pending_error(), error_code::input_past_end_of_file);
        reset_error_state();
        file.close();
        EXPECT_FALSE(is_open());
    }
}

TEST_F(sequential_file_test, failed_opens_raise_their_error_and_leave_the_file_closed) {
    write("plain.txt", "x");
    fs::create_directories(folder / "folder");
    struct row {
        const char* name;
        std::string file;
        error_code error;
    };
    const row rows[] = {
        {"missing file", path("missing.txt"), error_code::file_not_found},
        {"missing folder", path("nowhere/missing.txt"), error_code::path_not_found},
        {"a file used as a folder", path("plain.txt/inner.txt"), error_code::path_not_found},
        {"a folder", path("folder"), error_code::permission_denied},
        {"empty name", "", error_code::bad_file_name},
        {"name ending at once", std::string("\0plain.txt", 10), error_code::bad_file_name},
        {"name too long", path(std::string(5000, 'n')), error_code::bad_file_name},
        {"a character device", "/dev/zero", error_code::file_not_found},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(open_error(r.file), r.error);
        EXPECT_FALSE(is_open());
    }
    // Nothing stayed open: a good file opens.
    EXPECT_EQ(open_error(path("plain.txt")), error_code::none);
    EXPECT_EQ(all_lines(), std::vector<std::string>{"x"});
}

#ifndef _WIN32 // no FIFOs on Windows (a device name is refused in tests/windows/)
// A FIFO with no writer would block a plain open for good; it is refused as not found at once.
// Should the open block after all, the test fails and opens the writing end to release it.
TEST_F(sequential_file_test, a_fifo_is_refused_as_not_found_without_blocking) {
    const std::string fifo = path("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    auto opened = std::async(std::launch::async, [&] { return open_error(fifo); });
    if (opened.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        ADD_FAILURE() << "the open blocked";
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        opened.wait();
        if (writer >= 0) ::close(writer);
        return;
    }
    EXPECT_EQ(opened.get(), error_code::file_not_found);
    EXPECT_FALSE(is_open());
}

#endif

TEST_F(sequential_file_test, opening_again_while_open_leaves_the_file_as_it_was) {
    file.open_input(write("first.txt", "one\ntwo\n"));
    EXPECT_EQ(file.line_input(), "one");
    EXPECT_EQ(open_error(write("second.txt", "other\n")), error_code::file_already_open);
    EXPECT_EQ(file.line_input(), "two");
    EXPECT_FALSE(error_pending());
}

TEST_F(sequential_file_test, closing_when_not_open_does_nothing_and_reopening_starts_over) {
    const std::string name = write("a.txt", "first\nsecond\n");
    file.close();
    EXPECT_FALSE(error_pending());
    for (const bool at_end : {false, true}) {
        SCOPED_TRACE(at_end);
        file.open_input(name);
        EXPECT_EQ(file.line_input(), "first");
        at_end ? file.close_at_end() : file.close();
        file.close();
        EXPECT_FALSE(error_pending());
        EXPECT_FALSE(is_open());
    }
    file.open_input(name);
    EXPECT_EQ(all_lines(), (std::vector<std::string>{"first", "second"}));
}

// A closed file's buffer is read into again: nothing of the longer file may show in the shorter.
TEST_F(sequential_file_test, a_file_opened_after_a_longer_one_holds_only_its_own_lines) {
    const std::string longer = write("long.txt", std::string(5000, 'x') + "\nsecond\n");
    const std::string shorter = write("short.txt", "ab");
    for (const bool all : {false, true}) {
        file.open_input(longer);
        EXPECT_EQ(file.line_input().size(), 5000u);
        all ? file.close_at_end() : file.close();
        file.open_input(shorter);
        EXPECT_EQ(file.line_input(), "ab");
        EXPECT_EQ(file.line_input(), "");
        EXPECT_EQ(pending_error(), error_code::input_past_end_of_file);
        reset_error_state();
        file.close();
    }
}

TEST_F(sequential_file_test, nothing_happens_while_an_error_is_pending_but_the_close_at_the_end) {
    const std::string name = write("a.txt", "a\nb\n");
    raise_error(error_code::illegal_function_call);
    file.open_input(name);
    reset_error_state();
    EXPECT_FALSE(is_open());

    file.open_input(name);
    raise_error(error_code::illegal_function_call);
    EXPECT_EQ(file.line_input(), "");
    file.close();
    EXPECT_EQ(pending_error(), error_code::illegal_function_call);
    reset_error_state();
    EXPECT_EQ(file.line_input(), "a"); // neither read nor closed meanwhile

    raise_error(error_code::illegal_function_call);
    file.close_at_end();
    reset_error_state();
    EXPECT_FALSE(is_open());
}

TEST_F(sequential_file_test, backslashes_separate_folders_and_the_name_ends_at_a_0_byte) {
    fs::create_directories(folder / "sub");
    write("sub/t.txt", "found\n");
    file.open_input(folder.string() + "\\sub\\t.txt");
    EXPECT_EQ(file.line_input(), "found");
    file.close();
    file.open_input(path("sub/t.txt") + std::string("\0junk", 5));
    EXPECT_EQ(file.line_input(), "found");
    EXPECT_FALSE(error_pending());
}

// A platform whose answers a test scripts: the failures root cannot provoke for real. It counts
// the files it holds open, so that a failed open that forgets to close shows.
struct scripted_files {
    static inline file_fault open_fault;
    static inline file_fault size_fault;
    static inline file_fault read_fault;
    static inline int reads_before_failure;
    static inline std::string contents;
    static inline int64_t reported_size; // -1: the contents' size
    static inline int64_t chunk;         // most bytes one read returns
    static inline int open_files;
    static inline std::string last_name;

    static void reset() {
        open_fault = size_fault = read_fault = file_fault::none;
        reads_before_failure = 0;
        contents.clear();
        reported_size = -1;
        chunk = int64_t{1} << 30;
        open_files = 0;
        last_name.clear();
    }

    static platform_file open(const char* name, file_fault* fault) {
        last_name = name;
        if (open_fault != file_fault::none) {
            *fault = open_fault;
            return -1;
        }
        ++open_files;
        return 3;
    }
    static int64_t read_at(platform_file, int64_t offset, uint8_t* buffer, int64_t count,
                           file_fault* fault) {
        if (read_fault != file_fault::none && reads_before_failure-- <= 0) {
            *fault = read_fault;
            return -1;
        }
        const auto size = static_cast<int64_t>(contents.size());
        if (offset >= size) return 0;
        const int64_t n = std::min({count, chunk, size - offset});
        std::copy_n(contents.data() + offset, n, buffer);
        return n;
    }
    static int64_t size(platform_file, file_fault* fault) {
        if (size_fault != file_fault::none) {
            *fault = size_fault;
            return -1;
        }
        return reported_size >= 0 ? reported_size : static_cast<int64_t>(contents.size());
    }
    static void close(platform_file) { --open_files; }

    static inline const file_system table{open, read_at, size, close};

    // Installs the table with every answer back at its default.
    static void install() {
        reset();
        set_file_system(&table);
    }
};

// A file one byte beyond longest_input_file is refused with "Out of string space" before it is
// read (a sparse file: no disk space is used); one of exactly that size opens.
TEST_F(sequential_file_test, files_beyond_the_size_cap_give_out_of_string_space) {
    const std::string over = write("over.txt", "");
    fs::resize_file(over, static_cast<std::uintmax_t>(longest_input_file) + 1);
    EXPECT_EQ(open_error(over), error_code::out_of_string_space);
    EXPECT_FALSE(is_open());

    // At the cap, through the seam: a file that says it is that long but shrank to one line.
    scripted_files::install();
    scripted_files::contents = "first\n";
    scripted_files::reported_size = longest_input_file;
    EXPECT_EQ(open_error("table.txt"), error_code::none);
    EXPECT_EQ(all_lines(), std::vector<std::string>{"first"});
    file.close();
    scripted_files::reported_size = longest_input_file + 1;
    EXPECT_EQ(open_error("table.txt"), error_code::out_of_string_space);
    EXPECT_EQ(scripted_files::open_files, 0);
}

TEST_F(sequential_file_test, platform_refusals_at_open) {
    scripted_files::install();
    struct row {
        file_fault fault;
        error_code error;
    };
    const row rows[] = {
        {file_fault::access_denied, error_code::permission_denied},
        {file_fault::file_not_found, error_code::file_not_found},
        {file_fault::path_not_found, error_code::path_not_found},
        {file_fault::bad_name, error_code::bad_file_name},
        {file_fault::invalid_name, error_code::bad_file_name},
        {file_fault::not_a_file, error_code::file_not_found},
        {file_fault::too_many_open, error_code::file_not_found},
        {file_fault::io_fault, error_code::file_not_found},
        {file_fault::other, error_code::file_not_found},
        {file_fault::link_loop, error_code::file_not_found},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.fault));
        scripted_files::open_fault = r.fault;
        EXPECT_EQ(open_error("table.txt"), r.error);
        EXPECT_FALSE(is_open());
    }
    EXPECT_EQ(scripted_files::last_name, "table.txt");
}

TEST_F(sequential_file_test,
       read_failures_at_open_close_the_platform_file_and_leave_the_input_closed) {
    scripted_files::install();
    struct row {
        const char* name;
        file_fault size_fault;
        file_fault read_fault;
        int reads_before_failure;
        error_code error;
    };
    const row rows[] = {
        {"size unknown", file_fault::io_fault, file_fault::none, 0,
         error_code::path_file_access_error},
        {"first read refused", file_fault::none, file_fault::access_denied, 0,
         error_code::permission_denied},
        {"first read fails", file_fault::none, file_fault::io_fault, 0,
         error_code::path_file_access_error},
        {"a later read fails", file_fault::none, file_fault::io_fault, 2,
         error_code::path_file_access_error},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        scripted_files::contents = std::string(100, 'y') + "\n";
        scripted_files::chunk = 16;
        scripted_files::size_fault = r.size_fault;
        scripted_files::read_fault = r.read_fault;
        scripted_files::reads_before_failure = r.reads_before_failure;
        EXPECT_EQ(open_error("table.txt"), r.error);
        EXPECT_FALSE(is_open());
        EXPECT_EQ(scripted_files::open_files, 0);
    }
}

TEST_F(sequential_file_test, the_whole_file_is_read_at_open_in_whatever_pieces_come) {
    scripted_files::install();
    std::vector<std::string> expected;
    for (int k = 0; k < 1000; ++k) {
        expected.push_back("line " + std::to_string(k));
        scripted_files::contents += expected.back() + "\r\n";
    }
    scripted_files::chunk = 7; // pieces that split lines and their breaks
    file.open_input("table.txt");
    ASSERT_FALSE(error_pending());
    EXPECT_EQ(scripted_files::open_files, 0); // closed once read
    // Failures after the open cannot reach the lines any more.
    scripted_files::read_fault = file_fault::io_fault;
    EXPECT_EQ(all_lines(), expected);
}

TEST_F(sequential_file_test, a_file_that_shrank_since_its_size_was_read_gives_what_was_there) {
    scripted_files::install();
    scripted_files::contents = "one\ntwo";
    scripted_files::reported_size = 4096;
    file.open_input("table.txt");
    ASSERT_FALSE(error_pending());
    EXPECT_EQ(all_lines(), (std::vector<std::string>{"one", "two"}));
}

} // namespace
