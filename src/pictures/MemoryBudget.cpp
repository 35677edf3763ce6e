#include "pictures/MemoryBudget.h"

namespace galvista {

namespace {

// A text with an amount over the budget (%1) and the budget (%2) in MiB: the amount rounded up and
// the budget down, so that the one never reads as within the other.
QString InMiB(const QString& text, qint64 amount, qint64 budget) {
    constexpr qint64 kMiB = qint64(1) << 20;
    return text.arg((amount + kMiB - 1) / kMiB).arg(budget / kMiB);
}

}  // namespace

QString OverBudget(qint64 bytes, qint64 budget) {
    if (bytes <= budget) return {};
    return InMiB(
        QStringLiteral("needs about %1 MiB of memory, more than the %2 MiB allowed for one "
                       "picture; raise the memory budget or publish a smaller copy of it"),
        bytes, budget);
}

QString FileOverBudget(qint64 fileSize, qint64 budget) {
    if (fileSize <= budget) return {};
    return InMiB(
        QStringLiteral("the file is %1 MiB, more than the %2 MiB of memory allowed for one "
                       "picture; raise the memory budget or publish a smaller copy of it"),
        fileSize, budget);
}

}  // namespace galvista
