// The in-memory line splitter that batch tools use must cut a text exactly where the runtime's
// sequential line input does: same lines, and "no line" where line input raises 62.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "host/host_state.h"
#include "services/runtime_error.h"
#include "services/sequential_file.h"
#include "services/text_lines.h"

using namespace tervala;
namespace fs = std::filesystem;

namespace {

// Lines as file_line_input reads them, up to its "Input past end of file".
std::vector<std::string> runtime_lines(const std::string& bytes) {
    fs::path file =
        fs::temp_directory_path() / ("tervala_text_lines_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(file, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    error_state = {};
    host_state.event_pending = 0;
    file_open(file.string(), 3, 0, 0, 1, 0, false);
    EXPECT_EQ(pending_error(), 0);
    std::vector<std::string> lines;
    std::string line;
    for (int guard = 0; guard < 1000; ++guard) {
        file_line_input(1, line);
        if (pending_error() != 0) break;
        lines.push_back(line);
    }
    EXPECT_EQ(pending_error(), 62);
    error_state = {};
    host_state.event_pending = 0;
    file_close(1, true);
    fs::remove(file);
    return lines;
}

std::vector<std::string> splitter_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    text_lines text(bytes);
    std::string_view line;
    while (text.next(line))
        lines.emplace_back(line);
    EXPECT_EQ(text.count(), static_cast<long>(lines.size()));
    return lines;
}

} // namespace

TEST(text_lines, cuts_lines_where_sequential_line_input_does) {
    const std::vector<std::string> cases = {
        "",
        "a",
        "a\n",
        "a\r\nb",
        "a\n\rb",
        "a\r\rb",
        "a\n\nb\n",
        "\r\n\r\n",
        "\n\r\n",
        "a\x1a"
        "b\n",
        "\x1a"
        "a",
        "a\r\x1a\n",
        "a\n\x1a",
        "ab\r",
        "a\rb\nc\r\n",
        "x  \t y\n\n",
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(::testing::PrintToString(bytes));
        EXPECT_EQ(splitter_lines(bytes), runtime_lines(bytes));
    }
}

TEST(text_lines, agrees_with_line_input_on_random_texts_of_breaks_and_ctrl_z) {
    std::mt19937 random(20261213);
    const char alphabet[] = {'a', 'b', '\r', '\n', '\x1a', ' '};
    std::uniform_int_distribution<int> pick(0, 5), length(0, 40);
    for (int n = 0; n < 200; ++n) {
        std::string bytes;
        for (int k = length(random); k > 0; --k)
            bytes.push_back(alphabet[pick(random)]);
        SCOPED_TRACE(::testing::PrintToString(bytes));
        ASSERT_EQ(splitter_lines(bytes), runtime_lines(bytes));
    }
}
