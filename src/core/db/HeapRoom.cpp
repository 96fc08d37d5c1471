#include "db/HeapRoom.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

constexpr size_t kAtMost = 1u << 30;
constexpr size_t kUsualPad = 128 * 1024;
// The step of growth set last through this class (the C library gives no way to read it).
size_t g_pad = kUsualPad;

}  // namespace

void HeapRoom::reserve([[maybe_unused]] size_t bytes) {
#if defined(__GLIBC__) && defined(__linux__)
    if (_padded || bytes <= g_pad) return;
    _padded = true;
    _before = g_pad;
    g_pad = std::min(bytes, kAtMost);
    char* const start = static_cast<char*>(::sbrk(0));
    // The heap's next growth takes this much more than it must; blocks of the size below come from the
    // heap's top, so a few of them make it grow.
    ::mallopt(M_TOP_PAD, static_cast<int>(g_pad));
    std::vector<void*> probes;
    while (static_cast<char*>(::sbrk(0)) == start && probes.size() < 64)
        probes.push_back(::malloc(64 * 1024));
    for (void* p : probes) ::free(p);  // back to the top of the heap, which keeps its room
    char* const end = static_cast<char*>(::sbrk(0));
    constexpr uintptr_t kHuge = 2 * 1024 * 1024;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(start) + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(end) & ~(kHuge - 1);
    if (end > start && to > from)
        ::madvise(reinterpret_cast<void*>(from), static_cast<size_t>(to - from), MADV_HUGEPAGE);
#endif
}

void HeapRoom::release() {
#if defined(__GLIBC__) && defined(__linux__)
    if (!_padded) return;
    _padded = false;
    g_pad = _before;
    ::mallopt(M_TOP_PAD, static_cast<int>(g_pad));
#endif
}
