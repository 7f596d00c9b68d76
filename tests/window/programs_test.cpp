/*
 * Runs the built programs from a shell, as a user would, and checks their output, exit codes and
 * files. Shell gives a command the scratch folder and a PATH that finds the programs first. Drive
 * builds on it: it writes a one-wall scene and a script, which orvalen-drive reads from standard
 * input. The last test sets up its own shell job, because it needs an input that does not end.
 */
#include <gmock/gmock.h>

#include "platform/core/build_info.h"
#include "platform/core/json.h"
#include "platform/render/bitmap.h"
#include "window/shell.h"

namespace orvalen {
namespace {

using testing::HasSubstr;

class Programs : public testing::Test {
 protected:
  // Runs in the scratch folder, with the built programs on the path.
  ShellResult Shell(const std::string& command) {
    return RunShell(fmt::format("cd '{}' && PATH='{}':$PATH && {}", scratch.path().string(),
                                ProgramFolder().string(), command));
  }

  ShellResult Drive(std::string_view script) {
    WriteFileAtomically(scratch / "assets/scenes/Stage.xml",
                        R"(<Scene><Node name="Camera"><Camera/></Node>
        <Node name="Wall"><MeshRenderer/><BoxCollider/></Node></Scene>)");
    WriteFileAtomically(scratch / "script", script);
    return Shell("orvalen-drive --assets assets --scene Stage --size 200x300 - < script");
  }

  TempFolder scratch;
};

TEST_F(Programs, TheGameExplainsItselfWithoutADisplay) {
  EXPECT_EQ(Shell("orvalen --version").output, fmt::format("Orvalen {}\n", BuildVersion()));
  EXPECT_NE(Shell("orvalen --nonsense").exitCode, 0);
  // Unsetting WAYLAND_DISPLAY is not enough, since a Wayland client then tries a default socket in
  // XDG_RUNTIME_DIR. Pointing that at the scratch folder leaves it none to find.
  const ShellResult blind = Shell(
      "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR=$PWD orvalen "
      "--data-dir data");
  EXPECT_EQ(blind.exitCode, 1);
  EXPECT_EQ(blind.output,
            "orvalen: there is no display to open a window on: start it from a desktop, where "
            "DISPLAY or WAYLAND_DISPLAY is set\n");
}

TEST_F(Programs, TheDriveToolPlaysAScript) {
  const ShellResult result =
      Drive("# A comment.\nwait Wall\ntap Wall\nmonkey 1 20\ntree\nstats\nshot wall.png\n");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, HasSubstr("Wall *\n"));
  // The JSON is taken from the first brace on, so what tree prints before it must hold no brace.
  const Dict stats = ParseJson(result.output.substr(result.output.find('{'))).AsDict();
  // Wall has the only MeshRenderer in the scene, hence one draw call.
  EXPECT_EQ(stats["draw_calls"].ToInt(), 1);
  EXPECT_GT(stats["frame_ms"].ToDouble(), stats["logic_ms"].ToDouble());
  EXPECT_EQ(Bitmap::Measure(ReadFile(scratch / "wall.png")), glm::ivec2(200, 300));
}

TEST_F(Programs, TheFirstBattleScriptReachesTheFirstTurn) {
  const std::string script = ReadFile(SourcePath("tests/journeys/first-battle.drive"));
  // The added tree lists the objects at the end of the script, which is where Field0 and Hand0 are
  // looked for.
  WriteFileAtomically(scratch / "script", script + "tree\n");
  const ShellResult result = Shell("orvalen-drive script");
  ASSERT_EQ(result.exitCode, 0) << result.output;
  EXPECT_THAT(result.output, AllOf(HasSubstr("Field0 *"), HasSubstr("Hand0 *")));
}

TEST_F(Programs, TheDriveToolFailsWithTheLineAndTheReason) {
  const std::pair<const char*, const char*> cases[] = {
      {"run 1\nwait Door", "line 2, \"wait Door\": waited 30 s for \"Door\" to show\nWall *"},
      {"jump", "no command \"jump\""},
      {"hold Wall", "expected: hold NAME SECONDS"},
      {"scene Nowhere", "Nowhere"},
  };
  for (const auto& [script, message] : cases) {
    const ShellResult result = Drive(script);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_THAT(result.output, HasSubstr(message));
  }
}

// A drive waiting for its script's next line stops when asked to, and removes its new game.
TEST_F(Programs, TheDriveToolStopsOnRequestWhileItWaitsForALine) {
  WriteFileAtomically(scratch / "assets/scenes/Stage.xml",
                      R"(<Scene><Node name="Camera"><Camera/></Node></Scene>)");
  // Opening the pipe for reading and writing does not block, and descriptor 3 keeps a writer on
  // it, so the tool never meets the end of its input. The loop waits up to 300 times 0.1 s for the
  // answer to stats, which shows that the tool is running and has read its first line. Then wait
  // gives 143, which is 128 + 15 for SIGTERM. A folder left in tmp would be listed by ls and spoil
  // the exact match below.
  const ShellResult result = Shell(
      "mkdir tmp && mkfifo in && exec 3<>in && "
      "{ TMPDIR=$PWD/tmp orvalen-drive --assets assets --scene Stage --size 20x30 - <in >out & } "
      "&& "
      "echo stats >&3 && for i in $(seq 300); do grep -q logic_ms out && break; sleep 0.1; done && "
      "kill -TERM $! && { wait $!; echo \"exit $?\"; } && ls tmp");
  EXPECT_EQ(result.output, "orvalen-drive: stopped by signal 15\nexit 143\n");
}

}  // namespace
}  // namespace orvalen
