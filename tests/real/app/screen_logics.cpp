// Logics for the presentation's real-program tests.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "console/display_update.h"
#include "console/print_text.h"
#include "console/screen_control.h"
#include "host/runtime_init.h"
#include "host/statement_event.h"
#include "host/window_title.h"
#include "platform/clock.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

void at(int row, int col) {
    locate_cursor(row, col, 0, 0, 0, locate_row_given | locate_col_given);
}

// Screens 0-3: codes 0-255 in foregrounds 4n..4n+3, each on a background of its own, stored with
// put_cell so that the control codes show as glyphs too. Screen 4: a border of full blocks.
void draw_screen(int n) {
    set_color(7, 0, 0, color_fore_given | color_back_given);
    clear_screen();
    if (n < 4) {
        int cell = 0;
        for (int k = 0; k < 4; ++k) {
            const auto fore = static_cast<uint32_t>(4 * n + k);
            set_color(fore, (fore + 3) % 8, 0, color_fore_given | color_back_given);
            for (int code = 0; code < 256; ++code, ++cell) {
                at(1 + cell / 80, 1 + cell % 80);
                put_cell(static_cast<uint8_t>(code));
            }
        }
    } else {
        set_color(15, 1, 0, color_fore_given | color_back_given);
        for (int row = 1; row <= 25; ++row)
            for (int col = 1; col <= 80; ++col)
                if (row == 1 || row == 25 || col == 1 || col == 80) {
                    at(row, col);
                    put_cell(0xDB);
                }
        at(12, 30);
        print_bytes("Tervala kept aspect", false);
    }
    at(1, 1);
}

// A copy of the newest finished frame, taken while the display thread may reclaim slots: the
// copy counts only if the slot kept its order and stayed finished throughout.
std::vector<uint32_t> copy_newest_frame() {
    for (;;) {
        const int slot = screen_frames.newest_finished(-1);
        if (slot >= 0) {
            const frame_slot& frame = screen_frames[slot];
            const uint64_t order = frame.order.load(std::memory_order_acquire);
            std::vector<uint32_t> pixels(frame.pixels.get(),
                                         frame.pixels.get() + std::size_t{640} * 400);
            std::atomic_thread_fence(std::memory_order_acquire);
            const int32_t state = frame.state.load(std::memory_order_acquire);
            if (frame.width == 640 && frame.height == 400 &&
                (state == slot_ready || state == slot_shown) && frame.order.load() == order)
                return pixels;
        }
        sleep_ms(5);
    }
}

void wait_steps(uint32_t ms) {
    for (uint32_t waited = 0; waited < ms; waited += 10) {
        sleep_ms(10);
        step_end(1);
    }
}

// Shows screens 0-4 one after another. For each it writes the frame display_update built to
// DIR/frame_N.bgra and creates DIR/ready_N, then waits for DIR/go_N. Then it idles.
void screen_codes_logic() {
    const std::string& args = startup_values.command_line;
    const std::filesystem::path dir = args.substr(args.find(' ') + 1);
    set_window_title("Screen codes");
    step_end(1);
    for (int n = 0; n < 5; ++n) {
        draw_screen(n);
        step_end(2);
        wait_steps(150); // a few display passes after the page is finished
        const std::vector<uint32_t> pixels = copy_newest_frame();
        const std::string name = "frame_" + std::to_string(n) + ".bgra";
        if (FILE* f = std::fopen((dir / name).c_str(), "wb")) {
            std::fwrite(pixels.data(), 4, pixels.size(), f);
            std::fclose(f);
        }
        std::fclose(std::fopen((dir / ("ready_" + std::to_string(n))).c_str(), "wb"));
        while (!std::filesystem::exists(dir / ("go_" + std::to_string(n))))
            wait_steps(10);
    }
    for (;;)
        wait_steps(10);
}

const test_logic_registration screen_codes{"screen_codes", &screen_codes_logic};

} // namespace
} // namespace tervala::test
