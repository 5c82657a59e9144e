#include "platform/MemoryPolicy.h"

#include <QTimer>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brivon {

bool ReturnLargeBlocksToTheSystem() {
#if defined(__GLIBC__)
    // Setting either threshold turns off the library's own raising of both.
    const bool mapped = mallopt(M_MMAP_THRESHOLD, int(kLargeBlockBytes)) == 1;
    const bool trimmed = mallopt(M_TRIM_THRESHOLD, int(kLargeBlockBytes)) == 1;
    return mapped && trimmed;
#else
    return false;
#endif
}

void GiveBackFreedMemoryEvery(int seconds, QObject* owner) {
#if defined(__GLIBC__)
    auto* timer = new QTimer(owner);
    timer->setObjectName(QStringLiteral("give back freed memory"));
    QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    timer->start(seconds * 1000);
#else
    (void)seconds;
    (void)owner;
#endif
}

}  // namespace brivon
