#pragma once

#include <QString>

namespace galvista {

/// Why a picture that needs `bytes` of memory to make a thumbnail of is refused under a memory
/// budget of `budget` bytes for one picture, with what the user can do about it; empty when it
/// fits.
QString OverBudget(qint64 bytes, qint64 budget);

/// Why a picture file of `fileSize` bytes is refused before it is read, under the same budget;
/// empty when it fits.
QString FileOverBudget(qint64 fileSize, qint64 budget);

}  // namespace galvista
