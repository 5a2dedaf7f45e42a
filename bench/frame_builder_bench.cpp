// Building frames from the text page: a quiet page, a page whose every cell changed, and one
// changed cell on a full page.
#include <string>

#include <benchmark/benchmark.h>

#include "console/frame_builder.h"
#include "console/frame_slots.h"
#include "console/text_page.h"

namespace tervala {
namespace {

// A page with its 24 print rows full of varied characters starting at `first`.
void fill_page(text_page& page, int first) {
    std::string text;
    for (int i = 0; i < 24 * page_columns; ++i)
        text.push_back(static_cast<char>(33 + (first + i) % 90));
    page.print_text(text, false);
}

struct frame_bench {
    text_page page;
    frame_slots slots;
    frame_builder builder{page, slots};

    frame_bench() {
        fill_page(page, 0);
        builder.build(0);
    }
};

// Nothing changed: the cells are compared and no frame is made.
void BM_frame_unchanged(benchmark::State& state) {
    frame_bench b;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.builder.build(0));
}
BENCHMARK(BM_frame_unchanged);

// Every cell drawn: the page alternates between two full pages of different characters.
void BM_frame_full_redraw(benchmark::State& state) {
    frame_bench b;
    text_page pages[2];
    fill_page(pages[0], 1);
    fill_page(pages[1], 2);
    int next = 0;
    for (auto _ : state) {
        b.page.show_from(pages[next]);
        next ^= 1;
        benchmark::DoNotOptimize(b.builder.build(0));
    }
}
BENCHMARK(BM_frame_full_redraw);

// One changed cell on a full page: the copy of the previous frame plus one cell.
void BM_frame_one_cell(benchmark::State& state) {
    frame_bench b;
    char code = 33;
    for (auto _ : state) {
        b.page.place_cursor(1, 1);
        b.page.print_text(std::string_view(&code, 1), false);
        code = static_cast<char>(code == 122 ? 33 : code + 1);
        benchmark::DoNotOptimize(b.builder.build(0));
    }
}
BENCHMARK(BM_frame_one_cell);

} // namespace
} // namespace tervala
