/*
 * Renders a score into mono samples and packs samples into a WAV file. Synthesize checks the
 * notes, mixes each into one shared buffer, adds the reverb, folds the end over a loop's start,
 * and scales the result to the peak. The order matters: the fold must carry the reverb's tail with
 * it, and the scaling must see the final sum. Mix gives every note its own oscillator and filters,
 * since both carry state from sample to sample.
 */
#include "pack/sound/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "platform/core/error.h"
#include "platform/core/numeric.h"

namespace orvalen {
namespace {

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kShortestFade = 0.002;
// The slowest echo returns every 2399 samples, about 0.054 s, so it goes round some 22 times in
// this tail, and 0.74 to the power of 22 is about 0.001.
constexpr double kReverbTail = 1.2;
constexpr double kLongestSound = 180;

size_t SamplesIn(double seconds) {
  // Times below 0 count as 0, because a negative number has no defined conversion to size_t.
  return static_cast<size_t>(std::max(0.0, seconds) * kSampleRate);
}

double ValueAt(Sweep sweep, double progress) {
  // Moves by ratio, as pitch is heard: halfway from 220 to 880 is 440.
  return sweep.from == sweep.to ? sweep.from
                                : sweep.from * std::pow(sweep.to / sweep.from, progress);
}

// Rounds off the jump of a saw or square wave, which would otherwise alias.
double SmoothEdge(double phase, double step) {
  // Acts only within one step of the jump. At phase 0 it gives -1 and just before phase 1 nearly
  // 1, so that Saw comes to about 0 on both sides of the jump.
  if (phase < step) {
    return -std::pow(phase / step - 1, 2);
  }
  return phase > 1 - step ? std::pow((phase - 1) / step + 1, 2) : 0;
}

class Oscillator {
 public:
  // The noise is seeded from the note's start, so the same score always gives the same samples.
  explicit Oscillator(const Note& note)
      : note_(note), noise_(static_cast<unsigned>(SamplesIn(note.start) + 1)) {}

  // Call it once for each sample, in order, as it moves the phases on. The whole turns are taken
  // off the phase, so 0.9 and a step of 0.2 give 0.1.
  double Next(double frequency, double envelope) {
    const double step = frequency / kSampleRate;
    modulator_ += step * note_.modulatorRatio;
    phase_ += step - std::floor(phase_ + step);
    switch (note_.wave) {
      case Waveform::Sine:
        return std::sin(kTurn * phase_ +
                        note_.modulatorDepth * envelope * std::sin(kTurn * modulator_));
      case Waveform::Triangle:
        return 4 * std::abs(phase_ - 0.5) - 1;
      case Waveform::Saw:
        return Saw(phase_, step);
      case Waveform::Square:
        // Two saws half a turn apart: at phase 0.25 this is -0.5 - 0.5 = -1, and at 0.75 it is 1.
        return Saw(phase_, step) - Saw(std::fmod(phase_ + 0.5, 1), step);
      case Waveform::Noise:
        return static_cast<double>(noise_()) / std::minstd_rand::max() * 2 - 1;
      case Waveform::String:
        return String(envelope);
    }
    return 0;
  }

 private:
  static double Saw(double phase, double step) { return 2 * phase - 1 - SmoothEdge(phase, step); }

  // A plucked string: the higher an overtone is, the sooner it dies.
  double String(double envelope) const {
    double sum = 0;
    double strength = 1;
    for (int overtone = 1; overtone <= 5; ++overtone) {
      // At envelope 1 the second overtone has strength 0.8 / 2 = 0.4, and at envelope 0.5 only
      // 0.2. Without a decay the envelope stays at 1 and the tone does not change.
      sum += strength / overtone * std::sin(kTurn * overtone * phase_);
      strength *= 0.8 * envelope;
    }
    return sum;
  }

  const Note& note_;
  std::minstd_rand noise_;
  double phase_ = 0;
  double modulator_ = 0;
};

// A state-variable filter, which stays stable while its frequency moves.
class Filter {
 public:
  struct Outputs {
    double low;
    double band;
  };

  Outputs Next(double input, double frequency, double resonance) {
    // The tangent grows without limit towards half the sample rate, so the frequency is capped at
    // 0.45 of it, or 19,845 Hz.
    const double g = std::tan(std::numbers::pi * std::min(frequency / kSampleRate, 0.45));
    const double band = (band_ + g * (input - low_)) / (1 + g * (g + 1 / resonance));
    const double low = low_ + g * band;
    // The members hold the filter's inner state, not its last outputs.
    band_ = 2 * band - band_;
    low_ = 2 * low - low_;
    // Dividing by the resonance keeps the gain at the centre at 1, so a higher one narrows the
    // band without making it louder.
    return {low, band / resonance};
  }

 private:
  double band_ = 0;
  double low_ = 0;
};

double EndOf(const Note& note) {
  return note.start + note.length + std::max(note.release, kShortestFade);
}

void Mix(const Note& note, std::vector<float>& samples) {
  Oscillator oscillator(note);
  Filter lowpass;
  Filter bandpass;
  const double duration = EndOf(note) - note.start;
  const size_t first = SamplesIn(note.start);
  for (size_t i = 0; i < SamplesIn(duration); ++i) {
    const double time = static_cast<double>(i) / kSampleRate;
    // Sweeps end with the note's length and hold their last value through the release.
    const double progress = std::min(time / note.length, 1.0);
    const double ring = note.decay > 0 ? std::exp(-time / note.decay) : 1;
    const double fadeIn = std::min(time / std::max(note.attack, kShortestFade), 1.0);
    // The divisor is the release, which EndOf keeps above 0. With a length of 1 and a release of
    // 0.2, this is 0.5 at 1.1 s, and its square below makes that 0.25.
    const double fadeOut = std::min((duration - time) / (duration - note.length), 1.0);
    const double wobble =
        std::exp2(note.vibratoSemitones / 12 * std::sin(kTurn * note.vibratoRate * time));
    double sample = oscillator.Next(ValueAt(note.pitch, progress) * wobble, ring);
    if (note.bandpass.from > 0) {
      sample = bandpass.Next(sample, ValueAt(note.bandpass, progress), note.resonance).band;
    }
    if (note.lowpass.from > 0) {
      // The resonance setting shapes only the band-pass; the low-pass has a fixed one.
      sample = lowpass.Next(sample, ValueAt(note.lowpass, progress), 0.7).low;
    }
    samples[first + i] +=
        static_cast<float>(sample * note.gain * ring * fadeIn * fadeOut * fadeOut);
  }
}

// A small warm room: echoes of unrelated lengths, each losing its highs as it repeats.
void AddReverb(std::vector<float>& samples, double amount) {
  // Each line is fed from this copy, or it would also repeat the echoes of the lines before it.
  const std::vector<float> dry = samples;
  for (const size_t delay : {1433, 1601, 1867, 2053, 2251, 2399}) {
    std::vector<float> line(delay);
    float damped = 0;
    for (size_t i = 0; i < dry.size(); ++i) {
      // This slot was last written one delay ago, so it must be read before the new value replaces
      // it.
      float& echo = line[i % delay];
      damped += 0.45f * (echo - damped);
      samples[i] += static_cast<float>(amount) / 3 * echo;
      echo = dry[i] + 0.74f * damped;
    }
  }
}

void WrapRound(std::vector<float>& samples, size_t length) {
  // With a length of 100, sample 250 is added to sample 50. The length must not be 0; one beyond
  // the end only adds silence.
  for (size_t i = length; i < samples.size(); ++i) {
    samples[i % length] += samples[i];
  }
  samples.resize(length);
}

void AppendLittleEndian(std::string& bytes, size_t number, int width) {
  for (int i = 0; i < width; ++i) {
    // Keeps the low bytes, so 300 in two bytes is 44, 1, and a negative sample comes out in two's
    // complement.
    bytes += static_cast<char>(number >> 8 * i);
  }
}

}  // namespace

std::vector<float> Synthesize(const Score& score) {
  double end = 0;
  for (const Note& note : score.notes) {
    end = std::max(end, EndOf(note));
    // Checked before the buffer is made, so the limit also bounds its size.
    if (note.start < 0 || note.length <= 0 || note.resonance <= 0 || end > kLongestSound) {
      throw Error("{} has a note that cannot be played", score.name);
    }
  }
  // The start and duration of a note are cut to whole samples separately; the two spare samples
  // leave room for rounding. They also give a score without notes a buffer, which then counts as
  // silent.
  std::vector<float> samples(SamplesIn(end + (score.reverb > 0 ? kReverbTail : 0)) + 2);
  for (const Note& note : score.notes) {
    Mix(note, samples);
  }
  if (score.reverb > 0) {
    AddReverb(samples, score.reverb);
  }
  if (SamplesIn(score.loopLength) > 0) {
    WrapRound(samples, SamplesIn(score.loopLength));
  }
  const auto [lowest, highest] = std::ranges::minmax(samples);
  if (lowest == highest) {
    throw Error("{} is silent", score.name);
  }
  for (float& sample : samples) {
    // With samples from -2 to 1.5 and a peak of 0.6, the factor is 0.3.
    sample *= static_cast<float>(score.peak) / std::max(-lowest, highest);
  }
  return samples;
}

std::string EncodeWav(const std::vector<float>& samples) {
  constexpr int kBytesPerSample = 2;
  // The bytes between the size field and the samples: 8 + 4 + 16 + 4 + 4.
  constexpr int kHeaderAfterSize = 36;
  std::string wav = "RIFF";
  AppendLittleEndian(wav, kHeaderAfterSize + kBytesPerSample * samples.size(), 4);
  wav += "WAVEfmt ";
  AppendLittleEndian(wav, 16, 4);  // The length of the format block.
  AppendLittleEndian(wav, 1, 2);   // Plain samples.
  AppendLittleEndian(wav, 1, 2);   // One channel.
  AppendLittleEndian(wav, kSampleRate, 4);
  AppendLittleEndian(wav, size_t{kSampleRate} * kBytesPerSample, 4);
  AppendLittleEndian(wav, kBytesPerSample, 2);
  AppendLittleEndian(wav, size_t{8} * kBytesPerSample, 2);
  wav += "data";
  AppendLittleEndian(wav, kBytesPerSample * samples.size(), 4);
  for (const float sample : samples) {
    AppendLittleEndian(wav, RoundHalfEvenToInt(sample * INT16_MAX), kBytesPerSample);
  }
  return wav;
}

}  // namespace orvalen
