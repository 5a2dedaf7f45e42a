// Raw sound streams: 16-bit stereo frames at 44,100 per second, cut into blocks of 4,096
// frames that wait in a ring until the display thread hands them to the audio library.
//
// Threads. The program thread appends frames (stream_append) and creates streams; the display
// thread runs sound_update. `stream_lock` serialises block completion: the append and the tail
// completion on the display thread. `ring_write` changes only under the lock; `ring_read` is set
// from 0 to 1 by the first completed block and otherwise advanced only by the update. The update
// reads `ring_write`, `block_fill` and `last_append_ms` without the lock, so they are atomics
// written with release and read with acquire: a slot's block is stored before `ring_write`
// passes it. The update never waits for the lock; finding it taken, it tries on its next pass.
// The handle list is changed only by the program thread and walked only by the display thread;
// a released handle is freed by the display thread at its next pass, when no walk can hold it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "services/audio_backend.h"

namespace tervala {

inline constexpr int32_t sample_rate = 44'100; // frames per second of every stream
inline constexpr int32_t block_bytes = 16'384; // 4,096 frames of left and right samples
inline constexpr int32_t block_frames = block_bytes / 4;
inline constexpr int32_t ring_capacity = 65'536; // block slots, numbered 1 to ring_capacity
inline constexpr int64_t flush_delay_ms = 20;    // idle time before a tone's tail is completed

using sound_handle = int32_t; // 0: none

// One raw stream (kind 1) or loaded sound (kind 2) in the list of sound handles.
struct sound_stream {
    sound_stream();
    ~sound_stream();
    sound_stream(const sound_stream&) = delete;
    sound_stream& operator=(const sound_stream&) = delete;

    sound_handle handle = 0;
    uint8_t kind = 1;                   // 1 raw stream, 2 loaded sound
    std::atomic<uint8_t> state{0};      // 0 open; 2 closed and freed
    int16_t* block = nullptr;           // the block being filled (block_bytes bytes)
    std::atomic<int32_t> block_fill{0}; // bytes already written into block
    std::unique_ptr<int16_t*[]> ring;   // slots 1..ring_capacity of completed blocks
    std::atomic<int32_t> ring_read{0};  // next slot to hand over; 0 before any block
    std::atomic<int32_t> ring_write{1}; // slot the next completed block goes into
    uint32_t al_source = 0;
    std::array<uint32_t, al_buffer_count> al_buffers{};
    std::array<uint8_t, al_buffer_count> buffer_state{};  // 0 never used, 1 queued, 2 free again
    std::array<int32_t, al_buffer_count> buffer_slot{};   // ring slot whose block it holds
    std::array<int16_t*, al_buffer_count> buffer_block{}; // that block, freed once processed

    std::atomic<sound_stream*> next{nullptr}; // list link
    sound_stream* released_next = nullptr;    // link among released handles
};

// Tone-stream globals.
extern std::atomic<sound_handle> tone_stream; // the stream used by tones; 0 until the first
extern std::atomic<int32_t> stream_lock;      // taken by one atomic test-and-set
extern std::atomic<int64_t> last_append_ms;   // clock_ms of the last frame on the tone stream
extern std::atomic<int64_t> pad_next;         // pad the next tone at its front
extern std::atomic<int64_t> flush_pending;    // a tone's tail has not been completed yet
extern std::atomic<sound_handle> default_raw_stream; // created on demand by stream_append

// Milliseconds since start; tests install a clock of their own.
using sound_clock = int64_t (*)();
void set_sound_clock(sound_clock clock);
int64_t sound_clock_ms();

// Adds a raw stream with its source and buffers to the list of sound handles (program thread).
sound_handle create_raw_stream();

// Appends one frame; `left` and `right` in [-1, 1]. mode bit 0: `right` is given (otherwise the
// left sample is copied); bit 1: `stream` is given (otherwise the default raw stream). Raises 5
// for a handle that is not an open raw stream.
void stream_append(float left, float right, sound_handle stream, int32_t mode);

// Display thread, every pass of the display loop: completes an idle tone tail and hands
// completed blocks to the audio library, at most al_buffer_count on a source at a time.
void sound_update();

// First step of every sound operation: releases handles whose state is 2 (program thread).
void sound_housekeeping();

// The open stream with this handle, or null (program thread, or the display thread in tests).
sound_stream* find_sound(sound_handle handle);

// Frees every stream and clears the tone-stream globals; for tests, with no other thread running.
void reset_sound_streams();

} // namespace tervala
