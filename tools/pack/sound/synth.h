#pragma once

#include <string>
#include <vector>

#include "pack/sound/score.h"

namespace orvalen {

inline constexpr int kSampleRate = 44'100;

// Mono samples whose loudest is the score's peak. Every note fades in and out, so nothing clicks.
std::vector<float> Synthesize(const Score& score);

// A 16-bit WAV file.
std::string EncodeWav(const std::vector<float>& samples);

}  // namespace orvalen
