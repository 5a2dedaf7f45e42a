// Large blocks in a browser: plain memory, as WebAssembly has no pages to advise.
#include "platform/large_block.h"

#include <cstdlib>
#include <new>

namespace tervala {

large_block::large_block(std::size_t bytes) {
    if (bytes == 0) return;
    void* p = std::malloc(bytes);
    if (p == nullptr) throw std::bad_alloc();
    data_.reset(p);
    size_ = bytes;
}

void large_block::release::operator()(void* p) const {
    std::free(p);
}

} // namespace tervala
