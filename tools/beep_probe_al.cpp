// Plays one beep through the real audio device, fed by a display-loop stand-in thread, then
// closes the device. With OpenAL's wave driver the result is a recording to analyse.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

#include "services/audio_device.h"
#include "services/sound_stream.h"
#include "services/tone.h"

using namespace tervala;
using namespace std::chrono_literals;

int main() {
    if (const int32_t code = audio_startup(); code != 0) {
        std::fprintf(stderr, "beep_probe_al: the audio device did not start (%d)\n", code);
        return code;
    }
    std::atomic<bool> stop{false};
    std::thread display([&stop] {
        while (!stop) {
            std::this_thread::sleep_for(15ms);
            std::this_thread::sleep_for(1ms);
            sound_update();
        }
    });
    std::this_thread::sleep_for(100ms);
    queue_tone(make_tone(783.99, 0.2, 1.0));
    std::this_thread::sleep_for(250ms);
    std::this_thread::sleep_for(500ms); // let the tail and the source play out
    stop = true;
    display.join();
    audio_shutdown();
    return 0;
}
