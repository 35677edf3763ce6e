#pragma once

#include <QString>
#include <functional>

namespace galvista {

/// The two phases of a run, as the progress callback reports them.
enum class RunPhase { Images, Pages };

/// Called with the phase, the item about to be or just finished (1..n, in order) and the count.
using ProgressCallback = std::function<void(RunPhase phase, int i, int n)>;

/// "Processing images...     (i of N)". These two are in the language of the translation the
/// program installed, if any.
QString ProcessingText(int i, int n);

/// "Writing HMTL Document(s)...     (j of P)" (the spelling is the product's own).
QString WritingText(int j, int p);

}  // namespace galvista
