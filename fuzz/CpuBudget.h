#pragma once

// The CPU time one input may take. libFuzzer's -timeout counts wall time, which on a machine
// shared with other work (a CI runner, a busy desk) grows with the load: at a load of 8 on two
// cores an input gets a quarter of a core. The harnesses count the process's own CPU time
// instead, which the load does not change, and leave -timeout a guard against a hang (an input
// that waits rather than works).

#include <time.h>

#include <cstdio>

namespace galvista::fuzz {

/// The most CPU seconds one input may take under AddressSanitizer and UndefinedBehaviorSanitizer
/// with the fuzzer's coverage. The slowest of the shared test pictures takes about 0.3 s here
/// (both decodes of the JPEG harness; the GIF and BMP ones under 0.1 s), so this leaves some
/// thirty times that for a machine shared with other work (hyper-threads and caches shared with
/// it slow even CPU time), and about three times what the crafted-file benchmark allows one file
/// in a release build (1 s) once the sanitizers' usual two to three times are counted. An input
/// above it is a finding, as a picture that costs that much is.
inline constexpr double kCpuSecondsPerInput = 10.0;

/// Traps when the input in progress took more than `seconds` of CPU by the time it goes.
class CpuBudget {
  public:
    explicit CpuBudget(double seconds = kCpuSecondsPerInput) : m_seconds(seconds), m_start(Now()) {}
    CpuBudget(const CpuBudget&) = delete;
    CpuBudget& operator=(const CpuBudget&) = delete;
    ~CpuBudget() {
        const double used = Now() - m_start;
        if (used <= m_seconds) return;
        std::fprintf(stderr, "cpu budget: the input took %.1f s of CPU, more than %.1f s\n", used,
                     m_seconds);
        __builtin_trap();
    }

  private:
    static double Now() {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    double m_seconds;
    double m_start;
};

}  // namespace galvista::fuzz
