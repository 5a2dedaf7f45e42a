// Large uninitialised memory that the operating system is asked to back with huge pages, so
// that touching many megabytes for the first time costs a few page faults, not hundreds.
#pragma once

#include <cstddef>
#include <memory>

namespace tervala {

class large_block {
  public:
    large_block() = default;
    // At least `bytes` bytes (rounded up to whole huge pages); throws std::bad_alloc.
    explicit large_block(std::size_t bytes);
    void* data() const { return data_.get(); }
    std::size_t size() const { return size_; }

  private:
    struct release {
        void operator()(void* p) const;
    };
    std::unique_ptr<void, release> data_;
    std::size_t size_ = 0;
};

} // namespace tervala
