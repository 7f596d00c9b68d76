#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orvalen {

enum class Waveform { Sine, Triangle, Saw, Square, Noise, String };

// A value that moves evenly, by ratio, from the start of a note to its end.
struct Sweep {
  double from = 0;
  double to = 0;
};

// One note. Times are seconds and frequencies are hertz.
struct Note {
  Waveform wave = Waveform::Sine;
  double start = 0;
  double length = 0.1;
  Sweep pitch{440, 440};
  double gain = 1;
  double attack = 0.003;
  // The time in which the note falls to about a third. With 0 it is held.
  double decay = 0;
  double release = 0.02;
  Sweep lowpass;
  Sweep bandpass;
  double resonance = 0.7;
  // A second oscillator, at this multiple of the pitch, bends the first for wood and metal tones.
  double modulatorRatio = 0;
  double modulatorDepth = 0;
  double vibratoRate = 0;
  double vibratoSemitones = 0;
};

// One sound or tune, ready to be synthesised.
struct Score {
  std::string name;
  std::vector<Note> notes;
  double peak = 0.6;
  double reverb = 0;
  // When above 0, whatever rings on past this time wraps round, so that the sound loops cleanly.
  double loopLength = 0;
};

// Reads a file of content/sound (docs/sound.md). Throws, naming the line.
std::vector<Score> ParseScores(std::string_view text);

}  // namespace orvalen
