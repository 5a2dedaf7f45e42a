// Logics for the presentation's real-program tests.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/statement_event.h"
#include "platform/clock.h"
#include "test_logics.h"

namespace tervala::test {
namespace {

constexpr uint8_t bell = 7; // printing it beeps instead of showing a glyph
constexpr uint8_t full_block = 0xDB;

void put(text_page& page, int row, int col, uint8_t code) {
    page.place_cursor(row, col);
    page.print_text(std::string_view(reinterpret_cast<const char*>(&code), 1), false);
}

// Screens 0-3: codes 0-255 four times, the k-th time in foregrounds that start at 4n + k and
// step on with the code, so that each screen shows all 16 colours and the four screens show every
// code in every colour (the bell's cell stays blank). Screen 4: a border of full blocks.
void draw_screen(text_page& page, int n) {
    page.set_color(7);
    page.clear_screen();
    if (n < 4) {
        int cell = 0;
        for (int k = 0; k < 4; ++k) {
            for (int code = 0; code < 256; ++code, ++cell) {
                if (code == bell) continue;
                page.set_color((4 * n + k + code) % colour_count);
                put(page, 1 + cell / page_columns, 1 + cell % page_columns,
                    static_cast<uint8_t>(code));
            }
        }
    } else {
        page.set_color(15);
        for (int row = 1; row <= page_rows; ++row)
            for (int col = 1; col <= page_columns; ++col)
                if (row == 1 || row == page_rows || col == 1 || col == page_columns)
                    put(page, row, col, full_block);
        page.place_cursor(12, 30);
        page.print_text("Tervala kept aspect", false);
    }
    page.place_cursor(1, 1);
}

// A copy of the newest finished frame, taken while the display thread may reclaim slots: the
// copy counts only if the slot kept its order and stayed finished throughout.
std::vector<uint32_t> copy_newest_frame(const frame_slots& frames) {
    const std::size_t pixel_count = std::size_t{frame_width} * frame_height;
    for (;;) {
        const int slot = frames.newest_finished(-1);
        if (slot >= 0) {
            const frame_slot& frame = frames[slot];
            const uint64_t order = frame.order.load(std::memory_order_acquire);
            std::vector<uint32_t> pixels(frame.pixels.get(), frame.pixels.get() + pixel_count);
            std::atomic_thread_fence(std::memory_order_acquire);
            const int32_t state = frame.state.load(std::memory_order_acquire);
            if (frame.width == frame_width && frame.height == frame_height &&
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

// Shows screens 0-4 one after another. For each it writes the frame the display thread built to
// DIR/frame_N.bgra (DIR the first argument) and creates DIR/ready_N, then waits for DIR/go_N.
// Then it idles.
void screen_codes_logic(runtime& rt, const std::vector<std::string>& args) {
    const std::filesystem::path dir = args.empty() ? std::string(".") : args[0];
    rt.caption.set("Screen codes");
    step_end(1);
    for (int n = 0; n < 5; ++n) {
        draw_screen(rt.con.page, n);
        step_end(2);
        wait_steps(150); // a few display passes after the page is finished
        const std::vector<uint32_t> pixels = copy_newest_frame(rt.con.frames);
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
