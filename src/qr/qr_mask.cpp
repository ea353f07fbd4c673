#include "qr/qr_mask.h"

#include <cstdlib>

namespace arv::qr {

namespace {

// Runs of five or more same-coloured modules, and 1:1:3:1:1 finder-like patterns with four
// light modules on one side, along one line. `at(k)` reads the k-th module of the line.
template <typename At>
int linePenalty(int size, At at)
{
    int score = 0;
    int run = 1;
    for (int k = 1; k <= size; ++k) {
        if (k < size && at(k) == at(k - 1)) {
            ++run;
            continue;
        }
        if (run >= 5)
            score += kPenaltyN1 + (run - 5);
        run = 1;
    }
    // Outside the symbol counts as light (the quiet zone).
    auto module = [&](int k) { return k >= 0 && k < size && at(k); };
    for (int k = 0; k + 7 <= size; ++k) {
        if (!(module(k) && !module(k + 1) && module(k + 2) && module(k + 3) && module(k + 4)
              && !module(k + 5) && module(k + 6)))
            continue;
        bool lightBefore = true;
        bool lightAfter = true;
        for (int d = 1; d <= 4; ++d) {
            lightBefore = lightBefore && !module(k - d);
            lightAfter = lightAfter && !module(k + 6 + d);
        }
        if (lightBefore || lightAfter)
            score += kPenaltyN3;
    }
    return score;
}

}  // namespace

int penaltyScore(const Matrix& m)
{
    const int size = m.size();
    int score = 0;
    for (int y = 0; y < size; ++y)
        score += linePenalty(size, [&](int x) { return m.dark(x, y); });
    for (int x = 0; x < size; ++x)
        score += linePenalty(size, [&](int y) { return m.dark(x, y); });

    int dark = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool c = m.dark(x, y);
            dark += c ? 1 : 0;
            if (x + 1 < size && y + 1 < size && c == m.dark(x + 1, y) && c == m.dark(x, y + 1)
                && c == m.dark(x + 1, y + 1))
                score += kPenaltyN2;
        }
    }
    // Each full 5 % step of the dark share away from 50 %.
    const int total = size * size;
    const int deviation = std::abs(dark * 20 - total * 10);  // in 5 % steps × total
    score += deviation / total * kPenaltyN4;
    return score;
}

}  // namespace arv::qr
