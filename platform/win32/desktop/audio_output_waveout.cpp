// The sound device through waveOut: the default device, fed with up to four copied blocks.
// Finished blocks are found by their WHDR_DONE flag, so no callback thread is involved.
#include <windows.h>

#include <mmsystem.h>

#include <array>
#include <atomic>
#include <deque>
#include <vector>

#include "platform/audio_output.h"

namespace tervala {

namespace {

class waveout_output final : public audio_output {
  public:
    explicit waveout_output(HWAVEOUT device) : device_(device) {
        for (int32_t i = 0; i < audio_blocks_in_flight; ++i)
            free_.push_back(i);
    }

    // Stops at once (as closing OpenAL's device does), so that a recording driver finishes its
    // output before the process ends.
    ~waveout_output() override {
        waveOutReset(device_);
        for (const int32_t i : queued_)
            waveOutUnprepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
        waveOutClose(device_);
    }

    waveout_output(const waveout_output&) = delete;
    waveout_output& operator=(const waveout_output&) = delete;

    int32_t take_played_blocks() override {
        int32_t played = 0;
        // Blocks finish in the order they were queued.
        while (!queued_.empty()) {
            const int32_t i = queued_.front();
            // The device sets the flag from a thread of its own.
            const DWORD flags = std::atomic_ref<DWORD>(headers_[i].dwFlags).load();
            if ((flags & WHDR_DONE) == 0) break;
            waveOutUnprepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
            queued_.pop_front();
            free_.push_back(i);
            ++played;
        }
        return played;
    }

    void queue_block(const int16_t* frames, int32_t bytes) override {
        if (free_.empty() || bytes <= 0) return;
        const int32_t i = free_.back();
        free_.pop_back();
        std::vector<char>& data = blocks_[i];
        data.assign(reinterpret_cast<const char*>(frames),
                    reinterpret_cast<const char*>(frames) + bytes);
        WAVEHDR& header = headers_[i];
        header = WAVEHDR{};
        header.lpData = data.data();
        header.dwBufferLength = static_cast<DWORD>(bytes);
        if (waveOutPrepareHeader(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
            free_.push_back(i);
            return;
        }
        if (waveOutWrite(device_, &header, sizeof header) != MMSYSERR_NOERROR) {
            waveOutUnprepareHeader(device_, &header, sizeof header);
            free_.push_back(i);
            return;
        }
        queued_.push_back(i);
    }

  private:
    HWAVEOUT device_;
    std::array<WAVEHDR, audio_blocks_in_flight> headers_{};
    std::array<std::vector<char>, audio_blocks_in_flight> blocks_;
    std::deque<int32_t> queued_; // blocks written to the device, oldest first
    std::vector<int32_t> free_;  // blocks not written
};

} // namespace

std::unique_ptr<audio_output> open_audio_output(audio_failure& failure) {
    failure = audio_failure::none;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = audio_sample_rate;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = audio_sample_rate * 4;
    HWAVEOUT device = nullptr;
    if (waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
        failure = audio_failure::no_device;
        return nullptr;
    }
    return std::make_unique<waveout_output>(device);
}

const char* audio_failure_text(audio_failure failure) {
    return failure == audio_failure::no_device
               ? "tervala: no audio output device could be opened (waveOut)\n"
               : "tervala: the audio device cannot play (waveOut)\n";
}

const char* audio_failure_box_text(audio_failure) {
    // waveOut has no driver that plays nothing: the remedy is a device, real or virtual. The box
    // wraps its own lines, so only paragraphs are broken here.
    return "Tervala beeps through the sound device, and this computer has no audio output device "
           "(waveOut could not open one).\n"
           "\n"
           "Connect or enable a sound output device and start Tervala again. On a virtual "
           "machine, add a sound card to it; over Remote Desktop, let the connection play sound "
           "on this computer (Local Resources, Remote audio: Play on this computer).";
}

} // namespace tervala
