#pragma once
// How the process hands memory back. A station runs for months: one absurd row (a title of ten
// megabytes read, copied and logged) must not leave hundreds of megabytes held for good. The C
// library otherwise raises its threshold for mapping large blocks on its own as it sees them, so
// that later large blocks come from the heap, where a small block placed after them pins them.
//
// Thread rules: call once at program start, before other threads run.

#include <cstddef>

namespace brivon {

// Blocks of this size or more are mapped on their own and returned to the system when freed.
inline constexpr std::size_t kLargeBlockBytes = 4u << 20;

// Fixes the C library's thresholds (no effect where the allocator is another, as under the
// address sanitizer). True when the library took them.
bool ReturnLargeBlocksToTheSystem();

}  // namespace brivon
