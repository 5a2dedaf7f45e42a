// Sequential line input over random texts of line breaks and Ctrl-Z bytes, read through a real
// file and checked against the rules applied one byte at a time; and the splitter's count.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/host_state.h"
#include "core/runtime_error.h"
#include "services/sequential_file.h"
#include "text/text_lines.h"

using namespace tervala;
namespace fs = std::filesystem;

namespace {

// The rules straight from their description: a Ctrl-Z ends the text, CR, LF, CR LF and LF CR
// each end a line, and a last line without a break is a line.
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
            const char first = bytes[k++];
            if (k < end &&
                ((first == '\r' && bytes[k] == '\n') || (first == '\n' && bytes[k] == '\r')))
                ++k;
        }
        lines.push_back(line);
    }
    return lines;
}

// Lines as sequential line input reads them from a file, up to its "Input past end of file".
std::vector<std::string> file_lines(const fs::path& file, const std::string& bytes) {
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    reset_error_state();
    host_state.reset();
    sequential_file input;
    input.open_input(file.string());
    EXPECT_FALSE(error_pending());
    std::vector<std::string> lines;
    for (std::size_t guard = 0; guard <= bytes.size() && !error_pending(); ++guard) {
        const std::string_view line = input.line_input();
        if (!error_pending()) lines.emplace_back(line);
    }
    EXPECT_EQ(pending_error(), error_code::input_past_end_of_file);
    reset_error_state();
    host_state.reset();
    return lines;
}

TEST(text_lines, line_input_follows_the_byte_rules_on_random_texts) {
    const fs::path file =
        fs::temp_directory_path() / ("tervala_text_lines_" + std::to_string(::getpid()) + ".txt");
    std::mt19937 random(20261213);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1a', ' '};
    std::uniform_int_distribution<int> pick(0, 5), length(0, 40);
    for (int n = 0; n < 200; ++n) {
        std::string bytes;
        for (int k = length(random); k > 0; --k)
            bytes.push_back(alphabet[pick(random)]);
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ASSERT_EQ(file_lines(file, bytes), model_lines(bytes));
    }
    fs::remove(file);
}

TEST(text_lines, counts_the_lines_handed_out) {
    text_lines text("a\r\n\r\nb\x1a"
                    "c\n");
    std::string_view line;
    EXPECT_EQ(text.count(), 0);
    ASSERT_TRUE(text.next(line));
    ASSERT_TRUE(text.next(line));
    ASSERT_TRUE(text.next(line));
    EXPECT_EQ(line, "b");
    EXPECT_FALSE(text.next(line));
    EXPECT_EQ(text.count(), 3);
}

} // namespace
