// Huge-page blocks on POSIX: aligned to the huge page and advised to the kernel.
#include "platform/large_block.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace tervala {

large_block::large_block(std::size_t bytes) {
    constexpr std::size_t huge_page = std::size_t{2} << 20;
    const std::size_t size = (bytes + huge_page - 1) / huge_page * huge_page;
    if (size == 0) return;
    void* p = std::aligned_alloc(huge_page, size);
    if (p == nullptr) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    ::madvise(p, size, MADV_HUGEPAGE); // only advice: without huge pages it is plain memory
#endif
    data_.reset(p);
    size_ = size;
}

void large_block::release::operator()(void* p) const {
    std::free(p);
}

} // namespace tervala
