#pragma once
// How the process hands memory back. A station runs for months: one absurd row (a title of ten
// megabytes read, copied and logged) must not leave hundreds of megabytes held for good. The C
// library otherwise raises its threshold for mapping large blocks on its own as it sees them, so
// that later large blocks come from the heap, where a small block placed after them pins them.
//
// Thread rules: call ReturnLargeBlocksToTheSystem once at program start, before other threads
// run; GiveBackFreedMemoryEvery from the thread whose event loop runs its timer.

#include <cstddef>

class QObject;

namespace brivon {

// Blocks of this size or more are mapped on their own and returned to the system when freed.
inline constexpr std::size_t kLargeBlockBytes = 4u << 20;

// Fixes the C library's thresholds (no effect where the allocator is another, as under the
// address sanitizer). True when the library took them.
bool ReturnLargeBlocksToTheSystem();

// Every `seconds`, hands back to the system the pages the heap holds free anywhere in it (what
// loads, logs and the database's page cache freed between live blocks; the threshold above
// only trims the heap's top), from a timer owned by `owner`. The audio threads never allocate,
// so the heap's locks that this takes hold up no output; a decoding worker waits at most the
// few milliseconds it takes, well inside its read-ahead.
void GiveBackFreedMemoryEvery(int seconds, QObject* owner);

}  // namespace brivon
