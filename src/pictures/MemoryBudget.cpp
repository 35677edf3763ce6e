#include "pictures/MemoryBudget.h"

namespace galvista {

namespace {
constexpr qint64 kMiB = qint64(1) << 20;
}  // namespace

QString OverBudget(qint64 bytes, qint64 budget) {
    if (bytes <= budget) return {};
    return QStringLiteral(
               "needs about %1 MiB of memory, more than the %2 MiB allowed for one picture; raise "
               "the memory budget or publish a smaller copy of it")
        .arg((bytes + kMiB - 1) / kMiB)
        .arg(budget / kMiB);
}

QString FileOverBudget(qint64 fileSize, qint64 budget) {
    if (fileSize <= budget) return {};
    return QStringLiteral(
               "the file is %1 MiB, more than the %2 MiB of memory allowed for one picture; raise "
               "the memory budget or publish a smaller copy of it")
        .arg((fileSize + kMiB - 1) / kMiB)
        .arg(budget / kMiB);
}

}  // namespace galvista
