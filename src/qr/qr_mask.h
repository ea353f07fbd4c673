#pragma once
#include "qr/qr_matrix.h"

namespace arv::qr {

// Penalty weights of the mask evaluation.
constexpr int kPenaltyN1 = 3;
constexpr int kPenaltyN2 = 3;
constexpr int kPenaltyN3 = 40;
constexpr int kPenaltyN4 = 10;

// Penalty score of a finished (masked, format bits drawn) symbol.
int penaltyScore(const Matrix& matrix);

}  // namespace arv::qr
