/*
 * Reads the text form of sounds, line by line, into scores whose notes are timed in seconds. A
 * "voice" line stores instrument settings, a "sound" line opens one or more scores, and any other
 * line plays a melody into the scores that are open. ScoreReader carries the voices, the open
 * scores and the tempo from line to line, so a voice must be defined before the line that uses it,
 * and a heading must come before its melodies.
 */
#include "pack/sound/score.h"

#include <cmath>
#include <map>

#include "platform/core/reflect.h"
#include "platform/core/strings.h"

namespace orvalen {

REFLECT_ENUM(Waveform, MEMBER_AS("sine", Sine), MEMBER_AS("triangle", Triangle),
             MEMBER_AS("saw", Saw), MEMBER_AS("square", Square), MEMBER_AS("noise", Noise),
             MEMBER_AS("string", String));
REFLECT(Sweep, FIELD(from), FIELD(to));
REFLECT(Note, FIELD(wave), FIELD(start), FIELD(length), FIELD(pitch), FIELD(gain), FIELD(attack),
        FIELD(decay), FIELD(release), FIELD(lowpass), FIELD(bandpass), FIELD(resonance),
        FIELD(modulatorRatio), FIELD(modulatorDepth), FIELD(vibratoRate), FIELD(vibratoSemitones));
// The name is not among these fields; PackSounds puts it in the path of the file.
REFLECT(Score, FIELD(notes), FIELD(peak), FIELD(reverb), FIELD(loopLength));

namespace {

using Words = std::vector<std::string>;

// "A4", "F#3", "Bb5", or hertz.
double ReadFrequency(std::string_view text) {
  // The index of a letter in this string is its distance from C in semitones, the spaces being the
  // black keys. "A4" gives 440 * 2^0, and "Bb3" gives 440 * 2^(-1 + (11 - 1 - 9) / 12), about 233.
  // Text that does not start with one of the letters, or is a single character, is read as hertz.
  const size_t step = std::string_view("C D EF G A B").find(text.substr(0, 1));
  if (text.size() < 2 || step == std::string_view::npos) {
    return ParseDouble(text);
  }
  const int accidental = text[1] == '#' ? 1 : text[1] == 'b' ? -1 : 0;
  const int octave = ParseInt(text.substr(accidental == 0 ? 1 : 2));
  return 440 * std::exp2((octave - 4) + (static_cast<int>(step) + accidental - 9) / 12.0);
}

Sweep ReadSweep(std::string_view text) {
  // "A4>A5" glides from 440 to 880; without a ">" the first and last part are the same, and the
  // pitch is steady. Both ends must be above 0 because the synthesiser moves between them by their
  // ratio.
  const Words ends = Split(text, '>');
  const Sweep sweep{ReadFrequency(ends.front()), ReadFrequency(ends.back())};
  if (sweep.from <= 0 || sweep.to <= 0) {
    throw Error("\"{}\" is not a frequency", text);
  }
  return sweep;
}

std::pair<std::string, std::string> ReadPair(const std::string& word, char separator) {
  // Exactly one separator is allowed: "gain=0.5" gives "gain" and "0.5", while "gain" and "a=b=c"
  // throw.
  const Words halves = Split(word, separator);
  if (halves.size() != 2) {
    throw Error("\"{}\" should be two parts around a {}", word, separator);
  }
  return {halves[0], halves[1]};
}

// One line of a sound: an instrument, its settings, and the notes that it plays. Times are beats.
struct Layer {
  // The pattern for every note of the line. Play copies it, then sets the start, length and pitch
  // of the copy.
  Note note;
  double at = 0;
  double step = 1;
  // The share of its step for which a note is held.
  double hold = 1;
  // Compared with a whole count of rounds, so 1.5 plays twice and 0 not at all.
  double repeat = 1;
  // In semitones.
  double transpose = 0;

  void Apply(const std::string& setting) {
    const auto [key, value] = ReadPair(setting, '=');
    // The pointers lead into this very object. The map is therefore built on each call, and not
    // kept, since layers are copied and a stored pointer would lead to the old one.
    const std::map<std::string_view, double*> numbers{{"at", &at},
                                                      {"step", &step},
                                                      {"hold", &hold},
                                                      {"repeat", &repeat},
                                                      {"transpose", &transpose},
                                                      {"gain", &note.gain},
                                                      {"attack", &note.attack},
                                                      {"decay", &note.decay},
                                                      {"release", &note.release},
                                                      {"resonance", &note.resonance},
                                                      {"ratio", &note.modulatorRatio},
                                                      {"bend", &note.modulatorDepth},
                                                      {"vibrato", &note.vibratoSemitones},
                                                      {"rate", &note.vibratoRate}};
    if (const auto number = numbers.find(key); number != numbers.end()) {
      *number->second = ParseDouble(value);
    } else if (key == "wave") {
      note.wave = ParseEnum<Waveform>(value);
    } else if (key == "lowpass" || key == "bandpass") {
      (key == "lowpass" ? note.lowpass : note.bandpass) = ReadSweep(value);
    } else {
      throw Error("there is no setting \"{}\"", key);
    }
  }

  // Each word takes a step, times the factor after its "*"; "-" is a rest, and "+" joins notes
  // that start together. With a step of 0.5 and half a second per beat, "C4*2 - E4+G4" starts C4
  // at 0 s, rests from 0.5 s, and starts both E4 and G4 at 0.75 s. The hold shortens the notes but
  // not the time to the next word.
  void Play(const Words& melody, double secondsPerBeat, std::vector<Note>& notes) const {
    double beat = at;
    for (int round = 0; round < repeat; ++round) {
      for (const std::string& word : melody) {
        const Words parts = Split(word, '*');
        const double beats = step * (parts.size() > 1 ? ParseDouble(parts[1]) : 1);
        for (const std::string& pitch : parts[0] == "-" ? Words() : Split(parts[0], '+')) {
          Note& played = notes.emplace_back(note);
          played.start = beat * secondsPerBeat;
          played.length = beats * hold * secondsPerBeat;
          played.pitch = ReadSweep(pitch);
          // Both ends are scaled alike, so a glide keeps its ratio; 12 doubles them.
          played.pitch.from *= std::exp2(transpose / 12);
          played.pitch.to *= std::exp2(transpose / 12);
        }
        beat += beats;
      }
    }
  }
};

class ScoreReader {
 public:
  std::vector<Score> TakeScores() { return std::move(scores_); }

  // Needs at least one word. A lone "voice" or "sound" falls through to ReadLayer, which throws
  // the message about the expected forms.
  void ReadLine(const Words& words) {
    if (words[0] == "voice" && words.size() > 1) {
      ReadVoice(words);
    } else if (words[0] == "sound" && words.size() > 1) {
      ReadHeading(words);
    } else {
      ReadLayer(words);
    }
  }

 private:
  // One of the sounds that a heading stands for.
  struct Take {
    // An index, because a pointer into scores_ would dangle once more scores are added.
    size_t score = 0;
    std::string voice;
  };

  void ReadVoice(const Words& words) {
    for (const std::string& setting : std::span(words).subspan(2)) {
      // A second line for the same voice changes what the first one set and leaves the rest.
      voices_[words[1]].Apply(setting);
    }
  }

  // "Hero_{hero}" stands for one sound for each voice whose name begins "hero.".
  void ReadHeading(const Words& words) {
    // With both braces made alike, "Hero_{hero}" splits into "Hero_", "hero" and an empty end. A
    // voice "hero.mage" then gives the sound "Hero_mage". A name that does not split into three
    // parts stands for itself.
    const Words pieces = Split(ReplaceAll(words[1], "}", "{"), '{');
    family_ = pieces.size() == 3 ? pieces[1] : "";
    takes_.clear();
    if (family_.empty()) {
      Begin(words[1], "", words);
      return;
    }
    // Finds only the voices read so far. If none belongs to the family, no score is open and the
    // next melody line throws.
    for (const auto& [voice, layer] : voices_) {
      if (voice.starts_with(family_ + ".")) {
        Begin(pieces[0] + voice.substr(family_.size() + 1) + pieces[2], voice, words);
      }
    }
  }

  void Begin(std::string name, std::string voice, const Words& heading) {
    takes_.push_back({scores_.size(), std::move(voice)});
    Score& score = scores_.emplace_back(Score{.name = std::move(name)});
    double tempo = 60;
    const std::map<std::string_view, double*> numbers{{"peak", &score.peak},
                                                      {"reverb", &score.reverb},
                                                      {"loop", &score.loopLength},
                                                      {"tempo", &tempo}};
    for (const std::string& setting : std::span(heading).subspan(2)) {
      const auto [key, value] = ReadPair(setting, '=');
      if (!numbers.contains(key)) {
        throw Error("a sound has no setting \"{}\"", key);
      }
      *numbers.at(key) = ParseDouble(value);
    }
    if (tempo <= 0 || score.peak <= 0 || score.peak >= 1) {
      throw Error("the tempo must be above 0, and the peak between 0 and 1");
    }
    // Done after all the settings are read, so "loop" and "tempo" may come in either order: a loop
    // of 8 beats at tempo 120 is 8 * 0.5 = 4 seconds.
    secondsPerBeat_ = 60 / tempo;
    score.loopLength *= secondsPerBeat_;
  }

  void ReadLayer(const Words& words) {
    // The colon must stand as a word of its own, with an instrument before it.
    const auto colon = std::ranges::find(words, ":");
    if (takes_.empty() || colon == words.begin() || colon == words.end()) {
      throw Error("expected \"voice\", \"sound\", or a sound's \"instrument settings : notes\"");
    }
    Words melody(colon + 1, words.end());
    // Bar lines are only for the reader's eye and take no time.
    std::erase(melody, "|");
    for (const Take& take : takes_) {
      // The family's name means a different voice in each open score; any other name means the
      // same voice in all of them.
      const auto voice = voices_.find(words[0] == family_ ? take.voice : words[0]);
      if (voice == voices_.end()) {
        throw Error("there is no voice \"{}\"", words[0]);
      }
      // A copy, so that the settings of this line do not change the voice for later lines.
      Layer layer = voice->second;
      std::for_each(words.begin() + 1, colon,
                    [&](const std::string& setting) { layer.Apply(setting); });
      layer.Play(melody, secondsPerBeat_, scores_[take.score].notes);
    }
  }

  std::map<std::string, Layer> voices_;
  std::vector<Score> scores_;
  std::vector<Take> takes_;
  std::string family_;
  double secondsPerBeat_ = 1;
};

}  // namespace

std::vector<Score> ParseScores(std::string_view text) {
  ScoreReader reader;
  int number = 0;
  for (const std::string& line : Split(text, '\n')) {
    // Blank lines and comments are counted too, so that the number in an error matches the file.
    ++number;
    const Words words = SplitWords(line);
    try {
      if (!words.empty() && !words[0].starts_with('#')) {
        reader.ReadLine(words);
      }
    } catch (const Error& error) {
      throw Error("line {}: {}", number, error.what());
    }
  }
  return reader.TakeScores();
}

}  // namespace orvalen
