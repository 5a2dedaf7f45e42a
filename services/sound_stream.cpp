/*
 * Streams float samples from stream_append to OpenAL sources that sound_update feeds. Frames go
 * into the stream's current block under the stream_lock spinlock. A full block moves into a ring
 * of slots 1 to ring_capacity, and sound_update copies ring blocks into free AL buffers and queues
 * them. Streams sit on a lock-free list, newest first; sound_housekeeping unlinks finished ones
 * onto released, and the next sound_update frees them.
 */
#include "services/sound_stream.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "services/runtime_error.h"

namespace tervala {

std::atomic<sound_handle> tone_stream{0};
std::atomic<int32_t> stream_lock{0};
std::atomic<int64_t> last_append_ms{0};
std::atomic<int64_t> pad_next{0};
std::atomic<int64_t> flush_pending{0};
std::atomic<sound_handle> default_raw_stream{0};

namespace {

std::atomic<sound_stream*> sound_handles{nullptr}; // newest first
std::atomic<sound_stream*> released{nullptr};      // unlinked, freed by the next update
sound_handle last_handle = 0;                      // program thread

std::atomic<sound_clock> clock_source{&clock_ms};

// Slot 0 is never used: slot ring_capacity is followed by 1, and a ring_read of 0 means no block
// has yet completed.
int32_t next_slot(int32_t slot) {
    return slot == ring_capacity ? 1 : slot + 1;
}

int16_t* new_block() {
    return new int16_t[block_bytes / 2];
}

// Values outside [-1, 1] are clipped rather than wrapped; NaN becomes silence.
int16_t to_sample(float value) {
    // For example, 0.5 gives trunc(16383.5) = 16383, 2.0 gives 65534 clamped to 32767, and -1.0
    // gives -32767, so -32768 never occurs.
    const float scaled = std::isnan(value) ? 0.0f : std::trunc(value * 32'767.0f);
    return static_cast<int16_t>(std::clamp(scaled, -32'767.0f, 32'767.0f));
}

void take_stream_lock() {
    // Spins with yield_processor until the exchange finds the lock free; acquire pairs with the
    // release store in release_stream_lock.
    while (stream_lock.exchange(1, std::memory_order_acquire) != 0)
        yield_processor();
}

void release_stream_lock() {
    stream_lock.store(0, std::memory_order_release);
}

// With stream_lock held and `block` full: moves the block into the ring (or drops it when the
// ring is full) and starts a new one.
void complete_block(sound_stream& s) {
    int16_t* filled = s.block;
    s.block = new_block();
    s.block_fill.store(0, std::memory_order_release);
    const int32_t write = s.ring_write.load(std::memory_order_relaxed);
    const int32_t next = next_slot(write);
    // One slot always stays empty so that read == write means empty; a full ring drops the newest
    // block instead of blocking the appender.
    if (next == s.ring_read.load(std::memory_order_acquire)) {
        delete[] filled;
        return;
    }
    s.ring[write] = filled;
    s.ring_write.store(next, std::memory_order_release);
    int32_t never_read = 0;
    // Only the first completed block moves ring_read from 0 to 1; after that the exchange fails
    // and changes nothing.
    s.ring_read.compare_exchange_strong(never_read, 1, std::memory_order_release);
}

// Display thread, tone stream only: once appending has been idle for flush_delay_ms, the last
// tone's partly filled block is completed with silence so that its end gets played.
void complete_tail(sound_stream& s) {
    auto idle = [&s] {
        return s.block_fill.load(std::memory_order_acquire) > 0 &&
               sound_clock_ms() > last_append_ms.load(std::memory_order_acquire) + flush_delay_ms;
    };
    // Pads only when every completed block has already been handed to AL.
    if (s.ring_read.load(std::memory_order_acquire) != s.ring_write.load(std::memory_order_acquire))
        return;
    // A held lock means stream_append is adding frames, so this update skips the padding instead
    // of spinning.
    if (!idle() || stream_lock.exchange(1, std::memory_order_acquire) != 0) return;
    // A tone may have started between the look and the lock; its frames must not be cut.
    if (idle() && flush_pending.exchange(0) != 0) {
        const int32_t fill = s.block_fill.load(std::memory_order_relaxed);
        // block_fill counts bytes, so fill / 2 is the first unwritten sample.
        std::fill(s.block + fill / 2, s.block + block_bytes / 2, int16_t{0});
        complete_block(s);
        pad_next.store(1);
    }
    release_stream_lock();
}

// Display thread: frees the blocks of buffers the source has finished with.
void reclaim_processed(audio_backend& al, sound_stream& s) {
    const int32_t processed = std::min(al.buffers_processed(s.al_source), al_buffer_count);
    if (processed <= 0) return;
    uint32_t names[al_buffer_count] = {};
    al.unqueue_buffers(s.al_source, processed, names);
    for (int32_t i = 0; i < processed; ++i) {
        for (int32_t b = 0; b < al_buffer_count; ++b) {
            // Only a buffer in state 1 holds a block, so a name matching no such buffer frees
            // nothing.
            if (s.al_buffers[b] != names[i] || s.buffer_state[b] != 1) continue;
            delete[] s.buffer_block[b];
            s.buffer_block[b] = nullptr;
            s.buffer_state[b] = 2;
            break;
        }
    }
}

int32_t pick_buffer(const sound_stream& s) {
    // Never-used buffers (state 0) are taken before reclaimed ones (state 2); the result is -1
    // when all are queued.
    for (uint8_t wanted : {uint8_t{0}, uint8_t{2}})
        for (int32_t b = 0; b < al_buffer_count; ++b)
            if (s.buffer_state[b] == wanted) return b;
    return -1;
}

void update_stream(audio_backend& al, sound_stream& s, bool is_tone_stream) {
    for (;;) {
        if (is_tone_stream) complete_tail(s);
        const int32_t read = s.ring_read.load(std::memory_order_acquire);
        if (read == s.ring_write.load(std::memory_order_acquire)) return;
        reclaim_processed(al, s);
        const int32_t b = pick_buffer(s);
        if (b < 0) return;
        s.buffer_state[b] = 1;
        s.buffer_slot[b] = read;
        s.buffer_block[b] = s.ring[read];
        al.buffer_data(s.al_buffers[b], s.ring[read], block_bytes, sample_rate);
        al.queue_buffer(s.al_source, s.al_buffers[b]);
        if (!al.is_playing(s.al_source)) al.play(s.al_source);
        // Advancing past the slot leaves the block owned by buffer_block alone, so the
        // destructor's ring walk no longer frees it.
        s.ring_read.store(next_slot(read), std::memory_order_release);
    }
}

void free_released() {
    // Takes the whole released list at once; streams pushed meanwhile wait for the next update.
    sound_stream* s = released.exchange(nullptr, std::memory_order_acquire);
    while (s) {
        sound_stream* next = s->released_next;
        delete s;
        s = next;
    }
}

} // namespace

sound_stream::sound_stream() : block(new_block()), ring(new int16_t* [ring_capacity + 1] {}) {}

sound_stream::~sound_stream() {
    delete[] block;
    const int32_t read = ring_read.load();
    // With ring_read at 0, no block ever entered the ring and there is nothing to walk.
    if (read != 0)
        for (int32_t slot = read; slot != ring_write.load(); slot = next_slot(slot))
            delete[] ring[slot];
    for (int16_t* held : buffer_block)
        delete[] held;
}

void set_sound_clock(sound_clock clock) {
    clock_source.store(clock ? clock : &clock_ms);
}

int64_t sound_clock_ms() {
    return clock_source.load()();
}

sound_handle create_raw_stream() {
    auto* s = new sound_stream;
    s->handle = ++last_handle;
    uint32_t buffers[al_buffer_count] = {};
    current_audio_backend().create_source(s->al_source, buffers);
    std::copy(std::begin(buffers), std::end(buffers), s->al_buffers.begin());
    // The stream is published with a release store after its fields are set, so a walking display
    // thread sees it complete.
    s->next.store(sound_handles.load(std::memory_order_relaxed), std::memory_order_relaxed);
    sound_handles.store(s, std::memory_order_release);
    return s->handle;
}

sound_stream* find_sound(sound_handle handle) {
    for (sound_stream* s = sound_handles.load(std::memory_order_acquire); s;
         s = s->next.load(std::memory_order_acquire))
        if (s->handle == handle) return s;
    return nullptr;
}

void stream_append(float left, float right, sound_handle stream, int32_t mode) {
    // Without mode bit 2 the default raw stream is used and is made on first need; with bit 2 set,
    // a handle of 0 is ignored.
    if ((mode & 2) == 0) {
        if (default_raw_stream.load() == 0) default_raw_stream.store(create_raw_stream());
        stream = default_raw_stream.load();
    } else if (stream == 0) {
        return;
    }
    sound_stream* s = find_sound(stream);
    // The stream must be of kind 1 in state 0; an unknown handle, another kind or a nonzero state
    // raises 5.
    if (!s || s->kind != 1 || s->state.load() != 0) {
        raise_error(5);
        return;
    }
    take_stream_lock();
    if (stream == tone_stream.load(std::memory_order_relaxed))
        last_append_ms.store(sound_clock_ms(), std::memory_order_release);
    const int16_t l = to_sample(left);
    // Mode bit 1 gives a separate right channel; otherwise the left sample is written to both, so
    // each frame takes four bytes.
    const int16_t r = (mode & 1) ? to_sample(right) : l;
    const int32_t fill = s->block_fill.load(std::memory_order_relaxed);
    if (fill < block_bytes) {
        s->block[fill / 2] = l;
        s->block[fill / 2 + 1] = r;
        s->block_fill.store(fill + 4, std::memory_order_release);
    }
    if (s->block_fill.load(std::memory_order_relaxed) == block_bytes) complete_block(*s);
    release_stream_lock();
}

void sound_update() {
    free_released();
    audio_backend& al = current_audio_backend();
    const sound_handle tone = tone_stream.load(std::memory_order_acquire);
    for (sound_stream* s = sound_handles.load(std::memory_order_acquire); s;
         s = s->next.load(std::memory_order_acquire)) {
        // Skips other kinds, finished streams (state 2) and streams whose ring has never held a
        // block.
        if (s->kind != 1 || s->state.load() == 2 || s->ring_read.load() == 0) continue;
        update_stream(al, *s, s->handle == tone);
    }
}

void sound_housekeeping() {
    std::atomic<sound_stream*>* link = &sound_handles;
    // link advances only past a stream that stays, so two finished streams in a row are both
    // unlinked.
    while (sound_stream* s = link->load(std::memory_order_relaxed)) {
        if (s->state.load() != 2) {
            link = &s->next;
            continue;
        }
        // Unlinked now, freed by the display thread once its current walk is over.
        link->store(s->next.load(std::memory_order_relaxed), std::memory_order_release);
        sound_stream* head = released.load(std::memory_order_relaxed);
        // A compare-exchange loop is used because free_released may swap released out at the same
        // moment.
        do {
            s->released_next = head;
        } while (!released.compare_exchange_weak(head, s, std::memory_order_release));
    }
}

void reset_sound_streams() {
    sound_housekeeping();
    free_released();
    // Deletes every listed stream, then returns each shared value to its start, so the next handle
    // is 1.
    sound_stream* s = sound_handles.exchange(nullptr);
    while (s) {
        sound_stream* next = s->next.load();
        delete s;
        s = next;
    }
    last_handle = 0;
    tone_stream = 0;
    stream_lock = 0;
    last_append_ms = 0;
    pad_next = 0;
    flush_pending = 0;
    default_raw_stream = 0;
}

} // namespace tervala
