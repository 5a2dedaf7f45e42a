// A window that shows the text page through the real presentation path (display thread,
// frame slots, render_frame) so that tests under Xvfb can compare the window with the frame
// display_update built. Commands on standard input, one per line:
//   screen N  draw test screen N (0-3: all 256 codes in four colours each; 4: a bordered page)
//             and write the frame that display_update builds of it to DIR/frame_N.bgra;
//             answers "ready N"
//   cycle     advance the full-screen cycle (what Alt+Enter does); answers "ok"
//   state     answers "state MODE SMOOTH WIDTH HEIGHT" from the window state
//   quit      ends the process
// Usage: screen_probe_glut DIR
#include <GL/freeglut.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "console/display_update.h"
#include "console/print_text.h"
#include "console/render_frame.h"
#include "console/screen_control.h"
#include "console/screen_image.h"
#include "console/window_state.h"
#include "host/host_state.h"

namespace {

using namespace tervala;

std::string frame_dir;
std::atomic<int> dump_request{-1}; // screen number whose frame the display thread writes
std::atomic<int> dumped{-1};

void at(int row, int col) {
    locate_cursor(row, col, 0, 0, 0, locate_row_given | locate_col_given);
}

// Screens 0-3: codes 0-255 in foregrounds 4s..4s+3, each on a background of its own, stored
// with put_cell so that control codes show as glyphs too. Screen 4: a border of full blocks.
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

void write_frame(int n) {
    const int slot = screen_frames.newest_finished(-1);
    if (slot < 0) return;
    const frame_slot& frame = screen_frames[slot];
    const std::string path = frame_dir + "/frame_" + std::to_string(n) + ".bgra";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(frame.pixels.get(), 4, static_cast<std::size_t>(frame.width) * frame.height, f);
        std::fclose(f);
    }
}

void display_loop() {
    bool toggle = false;
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        toggle = !toggle;
        if (!toggle) continue;
        if (host_state.auto_display.load() != 0) display_update();
        blink_tick();
        const int n = dump_request.load();
        if (n >= 0) {
            write_frame(n);
            dump_request = -1;
            dumped = n;
        }
    }
}

void program_logic() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line.rfind("screen ", 0) == 0) {
            const int n = std::atoi(line.c_str() + 7);
            draw_screen(n);
            // Two passes later the display thread has built a frame of the finished page.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            dumped = -1;
            dump_request = n;
            while (dumped.load() != n)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::printf("ready %d\n", n);
        } else if (line == "cycle") {
            advance_fullscreen_cycle();
            std::printf("ok\n");
        } else if (line == "state") {
            std::printf("state %d %d %d %d\n", window_state.fullscreen_mode.load(),
                        window_state.smooth_fullscreen.load(), window_state.width.load(),
                        window_state.height.load());
        } else if (line == "quit") {
            std::fflush(stdout);
            std::_Exit(0);
        }
        std::fflush(stdout);
    }
    std::_Exit(0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: screen_probe_glut DIR\n");
        return 2;
    }
    frame_dir = argv[1];
    presentation_startup();
    window_state_reset();
    screen_startup();
    std::thread(program_logic).detach();
    std::thread(display_loop).detach();
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGBA | GLUT_DEPTH);
    glutInitWindowSize(640, 400);
    glutCreateWindow("Tervala screen probe");
    glutDisplayFunc(render_frame);
    glutTimerFunc(8, redisplay_timer, 0);
    glutReshapeFunc(window_reshaped);
    glutMainLoop();
    return 0;
}
