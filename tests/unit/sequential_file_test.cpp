#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "platform/file_system.h"
#include "services/file_table.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"
#include "support/string_test_support.h"

using namespace tervala;
namespace fs = std::filesystem;

namespace {

struct sequential_file_test : ::testing::Test {
    fs::path folder;

    void SetUp() override {
        error_state = {};
        host_state.event_pending = 0;
        folder =
            fs::temp_directory_path() /
            ("tervala_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        close_all_files();
        set_file_system(nullptr);
        fs::remove_all(folder);
    }

    std::string path(const std::string& name) const { return (folder / name).string(); }

    std::string write(const std::string& name, const std::string& bytes) const {
        std::ofstream out(path(name), std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path(name);
    }

    static std::string read_all(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Opens for input as number 1 and expects no error.
    static void open_input(const std::string& file, int32_t number = 1) {
        file_open(file, 3, 0, 0, number, 0, false);
        ASSERT_EQ(pending_error(), 0) << file;
    }
};

// Lines as the rules read them, byte by byte, straight from the bytes: the model the buffered
// reader must agree with.
std::vector<std::string> model_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t end = bytes.find('\x1a');
    if (end == std::string::npos) end = bytes.size();
    std::size_t k = 0;
    while (k < end) {
        std::string line;
        while (k < end && bytes[k] != '\r' && bytes[k] != '\n')
            line.push_back(bytes[k++]);
        if (k < end) {
            char first = bytes[k++];
            if (k < end &&
                ((first == '\r' && bytes[k] == '\n') || (first == '\n' && bytes[k] == '\r')))
                ++k;
        }
        lines.push_back(line);
    }
    return lines;
}

TEST_F(sequential_file_test, line_breaks_end_of_file_and_ctrl_z) {
    struct row {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
        std::vector<int32_t> at_end_after; // file_at_end after each line
        bool at_end_when_opened = false;
    };
    const row rows[] = {
        {"cr lf", "a\r\nb", {"a", "b"}, {0, -1}},
        {"lf cr", "a\n\rb", {"a", "b"}, {0, -1}},
        {"cr cr", "a\r\rb", {"a", "", "b"}, {0, 0, -1}},
        {"lf lf", "a\n\nb", {"a", "", "b"}, {0, 0, -1}},
        {"lf cr lf", "a\n\r\nb", {"a", "", "b"}, {0, 0, -1}},
        {"cr lf cr", "a\r\n\rb", {"a", "", "b"}, {0, 0, -1}},
        {"no final break", "a", {"a"}, {-1}},
        {"final cr lf", "a\r\n", {"a"}, {-1}},
        {"final lone cr", "a\r", {"a"}, {-1}},
        {"other bytes kept",
         std::string("\tx\0\xff y ", 6) + "\n",
         {std::string("\tx\0\xff y ", 6)},
         {-1}},
        {"empty", "", {}, {}, true},
        {"ctrl-z in the middle",
         "a\x1a"
         "b\r\nc",
         {"a"},
         {-1}},
        {"ctrl-z after a break",
         "a\r\n\x1a"
         "b",
         {"a"},
         {-1}},
        {"ctrl-z first",
         "\x1a"
         "abc",
         {},
         {},
         true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        error_state = {};
        open_input(write("t.txt", r.bytes));
        EXPECT_EQ(file_at_end(1), r.at_end_when_opened ? -1 : 0);
        std::string line = "unchanged";
        for (std::size_t k = 0; k < r.lines.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(file_line_input(1, line));
            EXPECT_EQ(line, r.lines[k]);
            EXPECT_EQ(file_at_end(1), r.at_end_after[k]);
            EXPECT_EQ(pending_error(), 0);
        }
        line = "unchanged";
        EXPECT_TRUE(file_line_input(1, line));
        EXPECT_EQ(line, "");
        EXPECT_EQ(pending_error(), 62);
        EXPECT_EQ(file_at_end(1), -1);
        error_state = {};
        file_close(1, true);
        EXPECT_EQ(check_file_number(1), 0);
    }
}

TEST_F(sequential_file_test, buffered_reader_agrees_with_the_byte_rules_across_block_edges) {
    // Long and short lines with every kind of break, several blocks long, with breaks placed
    // right on the block edges.
    std::mt19937 random(7);
    std::string bytes;
    const char* breaks[] = {"\r\n", "\n\r", "\r", "\n", "\r\r", "\n\n"};
    while (bytes.size() < 300000) {
        std::size_t length = random() % 3 == 0 ? random() % 5000 : random() % 80;
        for (std::size_t k = 0; k < length; ++k)
            bytes.push_back(static_cast<char>('!' + random() % 90));
        bytes += breaks[random() % 6];
    }
    for (std::size_t edge : {65535u, 65536u * 2 - 1, 65536u * 3}) {
        bytes.replace(edge - 1, 3, "x\r\n");
    }
    bytes.replace(65536 * 4 - 1, 2, "\n\r");
    bytes += "tail";
    std::vector<std::string> expected = model_lines(bytes);

    open_input(write("long.txt", bytes));
    std::vector<std::string> lines;
    std::string line;
    while (file_at_end(1) == 0) {
        ASSERT_TRUE(file_line_input(1, line));
        ASSERT_EQ(pending_error(), 0);
        lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), expected.size());
    EXPECT_TRUE(lines == expected);
}

TEST_F(sequential_file_test, failed_opens_raise_their_number_and_leave_it_free) {
    write("plain.txt", "x");
    fs::create_directories(folder / "folder");
    struct row {
        const char* name;
        std::string file;
        int32_t mode;
        int32_t number;
        int64_t record_length;
        bool length_given;
        int32_t error;
    };
    const row rows[] = {
        {"number 0", path("plain.txt"), 3, 0, 0, false, 52},
        {"number -1", path("plain.txt"), 3, -1, 0, false, 52},
        {"missing file", path("missing.txt"), 3, 1, 0, false, 53},
        {"missing folder", path("nowhere/missing.txt"), 3, 1, 0, false, 76},
        {"missing folder for output", path("nowhere/new.txt"), 4, 1, 0, false, 76},
        {"a file used as a folder", path("plain.txt/inner.txt"), 3, 1, 0, false, 76},
        {"directory for input", path("folder"), 3, 1, 0, false, 70},
        {"directory for output", path("folder"), 4, 1, 0, false, 70},
        {"directory for random", path("folder"), 1, 1, 0, false, 70},
        {"record length 0", path("plain.txt"), 1, 1, 0, true, 5},
        {"record length -2", path("plain.txt"), 1, 1, -2, true, 5},
        {"empty name", "", 3, 1, 0, false, 64},
        {"name too long", path(std::string(5000, 'n')), 3, 1, 0, false, 64},
        {"serial port", "COM1:9600,N,8,1", 3, 1, 0, false, 68},
        {"unknown mode", path("plain.txt"), 6, 1, 0, false, 5},
#ifndef __SANITIZE_ADDRESS__ // the sanitizer aborts on such a request instead of failing it
        {"record length beyond memory", path("rec.bin"), 1, 1, int64_t{1} << 62, true, 7},
#endif
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        error_state = {};
        file_open(r.file, r.mode, 0, 0, r.number, r.record_length, r.length_given);
        EXPECT_EQ(pending_error(), r.error);
        EXPECT_EQ(free_file_number(), 1);
        EXPECT_TRUE(open_file_numbers().empty());
    }
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

TEST_F(sequential_file_test, reopening_an_open_number_leaves_that_file_as_it_was) {
    open_input(write("first.txt", "one\ntwo\n"));
    std::string line;
    file_line_input(1, line);
    file_open(write("second.txt", "other\n"), 3, 0, 0, 1, 0, false);
    EXPECT_EQ(pending_error(), 55);
    error_state = {};
    file_line_input(1, line);
    EXPECT_EQ(line, "two");
}

TEST_F(sequential_file_test, line_input_needs_an_open_readable_input_or_binary_number) {
    std::string file = write("data.txt", "a\n");
    struct row {
        const char* name;
        std::string file;
        int32_t mode;
        int32_t error;
    };
    const row rows[] = {
        {"output", path("out.txt"), 4, 75},
        {"append", file, 5, 75},
        {"random", path("random.bin"), 1, 54},
        {"screen", "scrn:", 3, 75},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        error_state = {};
        file_open(r.file, r.mode, 0, 0, 2, 0, false);
        ASSERT_EQ(pending_error(), 0);
        std::string line = "unchanged";
        EXPECT_FALSE(file_line_input(2, line));
        EXPECT_EQ(pending_error(), r.error);
        EXPECT_EQ(line, "unchanged");
        error_state = {};
        file_close(2, true);
    }
    std::string line = "unchanged";
    EXPECT_FALSE(file_line_input(9, line));
    EXPECT_EQ(pending_error(), 52);
    EXPECT_EQ(line, "unchanged");
}

TEST_F(sequential_file_test, closing_numbers_that_are_not_open_does_nothing) {
    open_input(write("a.txt", "a"));
    for (int32_t number : {0, 2, 1000}) {
        SCOPED_TRACE(number);
        file_close(number, true);
        EXPECT_EQ(pending_error(), 0);
        EXPECT_EQ(check_file_number(1), 1);
    }
    file_close(1, true);
    file_close(1, true);
    EXPECT_EQ(pending_error(), 0);
    EXPECT_EQ(check_file_number(1), 0);
}

TEST_F(sequential_file_test, close_all_frees_every_number_and_reopening_starts_over) {
    std::string file = write("a.txt", "first\nsecond\n");
    open_input(file, 1);
    open_input(file, 3);
    open_input(file, 7);
    std::string line;
    file_line_input(3, line);
    EXPECT_EQ(free_file_number(), 2);
    file_close(0, false);
    EXPECT_TRUE(open_file_numbers().empty());
    EXPECT_EQ(free_file_number(), 1);
    open_input(file, 3);
    file_line_input(3, line);
    EXPECT_EQ(line, "first");
}

TEST_F(sequential_file_test, nothing_happens_while_an_error_is_pending) {
    std::string file = write("a.txt", "a\nb\n");
    open_input(file, 1);
    raise_error(13);
    file_open(file, 3, 0, 0, 2, 0, false);
    EXPECT_EQ(check_file_number(2), 0);
    std::string line = "unchanged";
    EXPECT_FALSE(file_line_input(1, line));
    EXPECT_EQ(line, "unchanged");
    file_close(1, true);
    file_close(0, false);
    EXPECT_EQ(check_file_number(1), 1);
    EXPECT_EQ(pending_error(), 13);
    error_state = {};
    file_line_input(1, line);
    EXPECT_EQ(line, "a");
}

TEST_F(sequential_file_test, file_number_table_grows_on_demand) {
    EXPECT_EQ(free_file_number(), 1);
    EXPECT_EQ(check_file_number(-5), -2);
    // A failed line input on a high number still raises the count.
    std::string line;
    file_line_input(2000000000, line);
    EXPECT_EQ(pending_error(), 52);
    EXPECT_EQ(file_number_count(), 2000000000);
    error_state = {};
    std::string file = write("a.txt", "a");
    open_input(file, 1);
    open_input(file, 2);
    open_input(file, 4);
    EXPECT_EQ(free_file_number(), 3);
    file_close(0, false);
    // All of 1 to the count open: the next number past the count.
    EXPECT_EQ(check_file_number(3), 0);
}

TEST_F(sequential_file_test, output_empties_append_keeps_and_random_creates) {
    std::string text = write("a.txt", "old contents");
    file_open(text, 5, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    EXPECT_EQ(file_entry_at(file_number_entry(1)).position, 12);
    EXPECT_EQ(file_entry_at(file_number_entry(1)).mode, 4);
    file_close(1, true);
    EXPECT_EQ(read_all(text), "old contents");

    file_open(text, 4, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    EXPECT_EQ(file_entry_at(file_number_entry(1)).column, 1);
    file_close(1, true);
    EXPECT_EQ(read_all(text), "");

    file_open(path("new.bin"), 0, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    const file_entry& random = file_entry_at(file_number_entry(1));
    EXPECT_EQ(random.mode, 1);
    EXPECT_EQ(random.record_length, 128);
    EXPECT_TRUE(random.can_read && random.can_write);
    file_close(1, true);
    EXPECT_TRUE(fs::exists(folder / "new.bin"));

    file_open(path("new.bin"), 1, 0, 0, 1, 300, true);
    EXPECT_EQ(file_entry_at(file_number_entry(1)).record_length, 300);
    file_close(1, true);
    file_open(path("new.bin"), 1, 0, 0, 1, -1, true);
    EXPECT_EQ(file_entry_at(file_number_entry(1)).record_length, 128);
}

TEST_F(sequential_file_test, backslashes_are_folder_separators) {
    fs::create_directories(folder / "sub");
    write("sub/t.txt", "found\n");
    std::string name = folder.string() + "\\sub\\t.txt";
    open_input(name);
    std::string line;
    file_line_input(1, line);
    EXPECT_EQ(line, "found");
    // The name ends at its first 0 byte.
    file_close(1, true);
    open_input(path("sub/t.txt") + std::string("\0junk", 5));
}

TEST_F(sequential_file_test, the_screen_device_opens_and_closes_without_a_file) {
    file_open(std::string("ScRn:"), 4, 0, 0, 5, 0, false);
    ASSERT_EQ(pending_error(), 0);
    EXPECT_EQ(check_file_number(5), 1);
    EXPECT_TRUE(file_entry_at(file_number_entry(5)).is_screen);
    EXPECT_EQ(file_at_end(5), 0);
    EXPECT_EQ(pending_error(), 5);
    error_state = {};
    file_close(5, true);
    EXPECT_EQ(check_file_number(5), 0);
    EXPECT_EQ(file_at_end(5), 0);
    EXPECT_EQ(pending_error(), 52);
}

TEST_F(sequential_file_test, lock_bits_refuse_other_openers) {
    std::string file = write("shared.txt", "a\n");
    open_input(file, 1);
    open_input(file, 2);
    // Lock read and write while others have it open.
    file_open(file, 3, 0, 2, 3, 0, false);
    EXPECT_EQ(pending_error(), 70);
    error_state = {};
    file_close(0, false);
    file_open(file, 3, 0, 4, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    file_open(file, 3, 0, 0, 2, 0, false);
    EXPECT_EQ(pending_error(), 70);
    error_state = {};
    // A refused output open must not empty the locked file.
    file_open(file, 4, 0, 0, 2, 0, false);
    EXPECT_EQ(pending_error(), 70);
    EXPECT_EQ(read_all(file), "a\n");
}

TEST_F(sequential_file_test, binary_line_input) {
    std::string line(600, 'x');
    open_input(write("b.bin", "a\r\nb\r\r\n" + line + "\nlast\r"), 1);
    file_close(1, true);
    file_open(path("b.bin"), 2, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    const std::vector<std::string> expected = {"a", "b\r", line, "last\r"};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        SCOPED_TRACE(k);
        std::string got;
        EXPECT_TRUE(file_line_input(1, got));
        EXPECT_EQ(got, expected[k]);
        EXPECT_EQ(file_at_end(1), k + 1 == expected.size() ? -1 : 0);
    }
    std::string got = "unchanged";
    EXPECT_FALSE(file_line_input(1, got));
    EXPECT_EQ(pending_error(), 62);
}

TEST_F(sequential_file_test, runtime_strings_name_the_file_and_receive_the_lines) {
    strings_shutdown();
    strings_startup();
    rt_string* name = tervala::testing::permanent_string(write("s.txt", "first\r\nsecond"));
    file_open(name, 3, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    rt_string* target = tervala::testing::permanent_string("old text");
    uint32_t mark = string_temp_mark();
    file_line_input(1, target);
    EXPECT_EQ(tervala::testing::text_of(target), "first");
    file_line_input(1, target);
    EXPECT_EQ(tervala::testing::text_of(target), "second");
    // The line's temporary is consumed by the assignment, not left for the clean-up.
    EXPECT_EQ(string_temp_mark(), mark);
    file_line_input(1, target);
    EXPECT_EQ(tervala::testing::text_of(target), "");
    EXPECT_EQ(pending_error(), 62);
    error_state = {};
    file_close(1, true);
    rt_string* kept = tervala::testing::permanent_string("kept");
    file_line_input(1, kept);
    EXPECT_EQ(pending_error(), 52);
    EXPECT_EQ(tervala::testing::text_of(kept), "kept");
    close_all_files();
    strings_shutdown();
}

// A platform whose answers a test scripts: the failures root cannot provoke for real.
struct scripted_files {
    static inline file_fault open_fault = file_fault::none;
    static inline file_fault read_fault = file_fault::none;
    static inline int reads_before_failure = 0;
    static inline std::string contents;
    static inline int reads = 0;

    static platform_file open(const char*, const file_open_request&, file_fault* fault) {
        if (open_fault != file_fault::none) {
            *fault = open_fault;
            return -1;
        }
        return 3;
    }
    static int64_t read_at(platform_file, int64_t offset, uint8_t* buffer, int64_t count,
                           file_fault* fault) {
        ++reads;
        if (reads_before_failure-- <= 0 && read_fault != file_fault::none) {
            *fault = read_fault;
            return -1;
        }
        if (offset >= static_cast<int64_t>(contents.size())) return 0;
        auto n = std::min<int64_t>(count, static_cast<int64_t>(contents.size()) - offset);
        std::copy_n(contents.data() + offset, n, buffer);
        return n;
    }
    static int64_t size(platform_file, file_fault*) {
        return static_cast<int64_t>(contents.size());
    }
    static void close(platform_file) {}

    static const file_system* table() {
        static const file_system files{open, read_at, size, close};
        return &files;
    }
};

TEST_F(sequential_file_test, platform_refusals_through_the_seam) {
    set_file_system(scripted_files::table());
    struct row {
        file_fault fault;
        int32_t error;
    };
    const row rows[] = {
        {file_fault::access_denied, 70},      {file_fault::sharing_violation, 70},
        {file_fault::file_not_found, 53},     {file_fault::path_not_found, 76},
        {file_fault::device_unavailable, 68}, {file_fault::bad_name, 64},
        {file_fault::too_many_open, 53},      {file_fault::other, 53},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.fault));
        error_state = {};
        scripted_files::open_fault = r.fault;
        file_open(std::string("table.txt"), 3, 0, 0, 1, 0, false);
        EXPECT_EQ(pending_error(), r.error);
        EXPECT_EQ(check_file_number(1), 0);
    }
    scripted_files::open_fault = file_fault::none;
}

TEST_F(sequential_file_test, read_failures_through_the_seam) {
    set_file_system(scripted_files::table());
    scripted_files::open_fault = file_fault::none;
    scripted_files::contents = "line\n";

    // The first-byte read of an input open fails: the number stays bound.
    for (auto [fault, error] :
         {std::pair{file_fault::access_denied, 70}, std::pair{file_fault::lock_violation, 70},
          std::pair{file_fault::io_fault, 75}}) {
        SCOPED_TRACE(error);
        error_state = {};
        scripted_files::read_fault = fault;
        scripted_files::reads_before_failure = 0;
        file_open(std::string("table.txt"), 3, 0, 0, 1, 0, false);
        EXPECT_EQ(pending_error(), error);
        EXPECT_EQ(check_file_number(1), 1);
        error_state = {};
        file_close(1, true);
    }

    // A later read fails: the target keeps its value.
    scripted_files::contents = std::string(70000, 'y') + "\n";
    scripted_files::read_fault = file_fault::io_fault;
    scripted_files::reads_before_failure = 1;
    error_state = {};
    file_open(std::string("table.txt"), 3, 0, 0, 1, 0, false);
    ASSERT_EQ(pending_error(), 0);
    std::string line = "unchanged";
    EXPECT_FALSE(file_line_input(1, line));
    EXPECT_EQ(pending_error(), 75);
    EXPECT_TRUE(line == "unchanged");
    scripted_files::read_fault = file_fault::none;
}

TEST_F(sequential_file_test, lines_are_read_from_the_platform_in_blocks) {
    set_file_system(scripted_files::table());
    scripted_files::open_fault = file_fault::none;
    scripted_files::read_fault = file_fault::none;
    scripted_files::contents.clear();
    for (int k = 0; k < 1000; ++k)
        scripted_files::contents += "line " + std::to_string(k) + "\r\n";
    scripted_files::reads = 0;
    file_open(std::string("table.txt"), 3, 0, 0, 1, 0, false);
    std::string line;
    int lines = 0;
    while (file_at_end(1) == 0 && file_line_input(1, line))
        ++lines;
    EXPECT_EQ(lines, 1000);
    EXPECT_EQ(line, "line 999");
    EXPECT_EQ(pending_error(), 0);
    // The first block holds the whole file; one more read finds its end.
    EXPECT_LE(scripted_files::reads, 2);
}

} // namespace
