/*
 * Turns each line of a script into one call on the driver. The line's first word picks a row of a
 * table, the row's parameter text says how many arguments to read, and the row's function uses
 * them and may print. A failure at any of these steps is thrown up to the loop over the lines,
 * which adds the line's number and text and ends the script.
 */
#include "drive/script.h"

#include <algorithm>
#include <atomic>
#include <iomanip>
#include <sstream>

#include "drive/driver.h"
#include "platform/core/log.h"
#include "platform/core/strings.h"

namespace orvalen {
namespace {

struct Call {
  Driver& driver;
  std::ostream& out;
  std::vector<std::string> words;

  float Seconds(size_t index) const {
    const float seconds = ParseFloat(words[index]);
    // Asked as "not within the range" because NaN fails both comparisons and so is turned away
    // too. Both ends, 0 and 1e6, pass.
    if (!(seconds >= 0 && seconds <= 1e6f)) {
      throw Error("\"{}\" is not a length of time", words[index]);
    }
    return seconds;
  }
};

struct Command {
  std::string_view name;
  // The number of words here is the number of arguments: "NAME SECONDS" means two and "" none. A
  // parameter's name therefore cannot hold a blank.
  std::string_view parameters;
  void (*run)(Call&);
};

void PrintStats(Call& call) {
  const Driver::Stats stats = call.driver.TakeStats();
  call.out << fmt::format(
                  R"({{"logic_ms":{:.3f},"frame_ms":{:.3f},"draw_calls":{},"rss_mb":{:.1f}}})",
                  stats.logicMs, stats.frameMs, stats.drawCalls, stats.rssMb)
           << '\n';
}

void PrintPlace(Call& call) {
  const std::optional<glm::ivec2> pixel = call.driver.WhereToPress(call.words[0]);
  call.out << (pixel ? fmt::format("{} {}\n", pixel->x, pixel->y) : "nowhere\n");
}

// The functions index `words` without a check of their own. RunLine has already matched the count
// to `parameters`, so a row must not reach past the words that it lists.
constexpr Command kCommands[] = {
    {"wait", "NAME", [](Call& c) { c.driver.Wait(c.words[0]); }},
    {"tap", "NAME", [](Call& c) { c.driver.Tap(c.words[0]); }},
    {"drag", "NAME NAME", [](Call& c) { c.driver.Drag(c.words[0], c.words[1]); }},
    {"hold", "NAME SECONDS", [](Call& c) { c.driver.Hold(c.words[0], c.Seconds(1)); }},
    {"type", "TEXT", [](Call& c) { c.driver.Type(c.words[0]); }},
    {"back", "", [](Call& c) { c.driver.Back(); }},
    {"run", "SECONDS", [](Call& c) { c.driver.RunFor(c.Seconds(0)); }},
    {"scene", "NAME", [](Call& c) { c.driver.OpenScene(c.words[0]); }},
    {"overlay", "NAME", [](Call& c) { c.driver.OpenScene(c.words[0], LoadMode::Additive); }},
    {"shot", "FILE.png", [](Call& c) { c.driver.Shot(c.words[0]); }},
    {"tree", "", [](Call& c) { c.out << c.driver.Tree(); }},
    {"where", "NAME", PrintPlace},
    {"monkey", "SEED STEPS",
     [](Call& c) {
       c.driver.Monkey(static_cast<unsigned>(ParseInt(c.words[0])), ParseInt(c.words[1]));
     }},
    {"stats", "", PrintStats},
};

// A lone argument is the rest of the line. Where there are two, quotes keep blanks in one.
std::vector<std::string> ReadArguments(std::string_view text, size_t wanted) {
  // So `tap Big Button` yields the one argument "Big Button". An empty text goes on to the loop,
  // which yields none, and the caller then reports the missing argument.
  if (wanted == 1 && !text.empty() && !text.starts_with('"')) {
    return {std::string(text)};
  }
  std::vector<std::string> words;
  std::istringstream stream{std::string(text)};
  // `"Big Card" Deck` gives two words. A quote that is never closed makes the read fail and its
  // word is dropped, so the count falls short.
  for (std::string word; stream >> std::quoted(word);) {
    words.push_back(word);
  }
  return words;
}

void RunLine(Driver& driver, std::string_view line, std::ostream& out) {
  const std::string_view name = line.substr(0, line.find_first_of(" \t"));
  const Command* command = std::ranges::find(kCommands, name, &Command::name);
  if (command == std::end(kCommands)) {
    throw Error("there is no command \"{}\"", name);
  }
  const size_t wanted = SplitWords(command->parameters).size();
  Call call = {driver, out, ReadArguments(Trim(line.substr(name.size())), wanted)};
  if (call.words.size() != wanted) {
    throw Error("expected: {} {}", name, command->parameters);
  }
  command->run(call);
  // Whoever reads the output has this command's answer before the next command starts.
  out.flush();
}

}  // namespace

void RunScript(Driver& driver, std::istream& script, std::ostream& out) {
  // Atomic, so that a message logged on another thread can set it while the loop reads it.
  std::atomic<bool> errorLogged = false;
  const LogListener listener([&](LogLevel level, std::string_view) {
    if (level == LogLevel::Error) {
      errorLogged = true;
    }
    return false;
  });
  std::string text;
  for (int number = 1; std::getline(script, text); ++number) {
    const std::string_view line = Trim(text);
    try {
      if (!line.empty() && !line.starts_with('#')) {
        RunLine(driver, line, out);
      }
      // Looked at after skipped lines too. Thrown inside the `try`, so that this error gets the
      // line's number like the others.
      if (errorLogged) {
        throw Error("the game logged an error\n{}", driver.Tree());
      }
    } catch (const std::exception& error) {
      throw Error("line {}, \"{}\": {}", number, line, error.what());
    }
  }
}

std::string ScriptHelp() {
  std::string help = "Commands, one a line:\n";
  for (const Command& command : kCommands) {
    help += fmt::format("  {} {}\n", command.name, command.parameters);
  }
  return help;
}

}  // namespace orvalen
