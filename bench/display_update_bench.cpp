#include <string>

#include <benchmark/benchmark.h>

#include "console/display_update.h"
#include "console/print_text.h"
#include "console/screen_image.h"

namespace tervala {
namespace {

void fill_page() {
    screen_startup();
    presentation_startup();
    std::string text;
    for (int i = 0; i < 2000; ++i)
        text.push_back(static_cast<char>(33 + i % 90));
    print_bytes(text.substr(0, 24 * 80), false);
}

// A quiet screen: a slot is claimed and released after comparing cells and palette.
void BM_display_update_unchanged(benchmark::State& state) {
    fill_page();
    display_update();
    for (auto _ : state)
        display_update();
}
BENCHMARK(BM_display_update_unchanged);

// Every cell drawn: a palette change switches the comparison off for the whole frame.
void BM_display_update_full_redraw(benchmark::State& state) {
    fill_page();
    display_update();
    uint32_t* palette = display_page.load()->palette;
    for (auto _ : state) {
        palette[255] ^= 1;
        display_update();
    }
}
BENCHMARK(BM_display_update_full_redraw);

// One changed cell on a full page: the copy of the previous frame plus one cell.
void BM_display_update_one_cell(benchmark::State& state) {
    fill_page();
    display_update();
    uint8_t code = 0;
    for (auto _ : state) {
        cell_store(display_page.load()->cells, code++);
        display_update();
    }
}
BENCHMARK(BM_display_update_one_cell);

} // namespace
} // namespace tervala
