// Large blocks on Windows: plain aligned memory (huge pages there need a privilege a user seldom
// has).
#include "platform/large_block.h"

#include <malloc.h>

#include <new>

namespace tervala {

large_block::large_block(std::size_t bytes) {
    constexpr std::size_t block = std::size_t{2} << 20;
    const std::size_t size = (bytes + block - 1) / block * block;
    if (size == 0) return;
    void* p = _aligned_malloc(size, block);
    if (p == nullptr) throw std::bad_alloc();
    data_.reset(p);
    size_ = size;
}

void large_block::release::operator()(void* p) const {
    _aligned_free(p);
}

} // namespace tervala
