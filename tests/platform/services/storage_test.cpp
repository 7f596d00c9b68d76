/*
 * Checks what the services leave on disk by opening Services over a temporary folder, often
 * several times in one test, as a restart would. Preferences are tested for lasting, for
 * recovering from a damaged file and for keeping a frame whole when the process is killed. The
 * remaining tests cover which asset names resolve, the device id's file and which links are passed
 * on.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <gmock/gmock.h>

#include "platform/core/random.h"
#include "platform/services/asset_store.h"
#include "platform/services/device.h"
#include "platform/services/phone.h"
#include "platform/services/preferences.h"
#include "platform/services/services.h"
#include "support/test_files.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

class Storage : public testing::Test {
 protected:
  TempFolder folder;
  const ServiceOptions options{.dataFolder = folder / "data",
                               .extraAssetFolders = {folder / "assets"}};
};

TEST_F(Storage, PreferencesKeepTheirTypesOverARestart) {
  {
    // The inner scope closes these services before the next ones open the same folder. "old" goes
    // through a finished frame first, so DeleteAll has to remove something already handed over,
    // while the later values rely on the destructor to be kept.
    Services services(options);
    Preferences::SetInt("old", 1);
    services.EndFrame();
    Preferences::DeleteAll();
    Preferences::SetInt("count", -3);
    Preferences::SetFloat("volume", 1);
    Preferences::SetString("digits", "007");
  }
  const Services services(options);
  EXPECT_FALSE(Preferences::HasKey("old"));
  EXPECT_EQ(Preferences::GetInt("count"), -3);
  EXPECT_EQ(Preferences::GetFloat("volume"), 1);
  EXPECT_EQ(Preferences::GetString("digits"), "007");
  // Text made of digits is still text: reading it as an integer gives the fallback, not 7.
  EXPECT_EQ(Preferences::GetInt("digits", 5), 5);
}

TEST_F(Storage, DamagedPreferencesAreSetAside) {
  WriteFileAtomically(folder / "data/preferences.db", std::string(5000, 'x'));
  const Services services(options);
  EXPECT_TRUE(Preferences::PassesIntegrityCheck());
  const auto isOldFile = [](const auto& entry) {
    return TryReadFile(entry.path()) == std::string(5000, 'x');
  };
  // The unreadable file must survive under some name, so the search goes by content.
  EXPECT_EQ(std::ranges::count_if(std::filesystem::directory_iterator(folder / "data"), isOldFile),
            1);
}

std::string BattleOfFrame(int frame) {
  // The letter follows from the number, 'b' for frame 1 and 'a' for frame 26, so a battle stored
  // with another frame's number shows up as a mismatch.
  return std::string(60'000, static_cast<char>('a' + frame % 26));
}

// Writes a frame after another, and tells the parent when the first has ended.
[[noreturn]] void WriteUntilKilled(const ServiceOptions& options, int pipe) {
  Services services(options);
  for (int frame = Preferences::GetInt("frame") + 1;; ++frame) {
    Preferences::SetString("battle", BattleOfFrame(frame));
    Preferences::SetInt("frame", frame);
    services.EndFrame();
    // Only the first pass closes the pipe. The exchange leaves -1 behind, and closing that merely
    // fails.
    close(std::exchange(pipe, -1));
  }
}

TEST_F(Storage, AKillNeverSplitsOrLosesAFrame) {
  int lastFrame = 0;
  for (int round = 0; round < 25; ++round) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const pid_t child = fork();
    if (child == 0) {
      WriteUntilKilled(options, ends[1]);
    }
    // The parent must drop its own copy of the write end, or the read below would never see the
    // end of the pipe. Reading 0 bytes then means that the child has ended a frame.
    close(ends[1]);
    char none = 0;
    ASSERT_EQ(read(ends[0], &none, 1), 0);
    close(ends[0]);
    usleep(Random::Range(0, 5000));
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    const Services services(options);
    const int frame = Preferences::GetInt("frame");
    // Compares with the round before and stores the new number in one go. Each child ends at least
    // one frame before it is killed, so the number has to grow.
    ASSERT_GT(frame, std::exchange(lastFrame, frame));
    ASSERT_TRUE(Preferences::GetString("battle") == BattleOfFrame(frame));
  }
}

TEST_F(Storage, NoAssetNameLeavesTheStore) {
  WriteFileAtomically(folder / "assets/Test/deep/b.txt", "b");
  WriteFileAtomically(folder / "assets/Test/a.txt", "a");
  WriteFileAtomically(folder / "secret.txt", "secret");
  const Services services(options);
  EXPECT_EQ(AssetStore::Read("Test/a.txt"), "a");
  EXPECT_THAT(AssetStore::List("Test"), ElementsAre("Test/a.txt", "Test/deep/b.txt"));
  EXPECT_THAT(AssetStore::List(".."), ElementsAre());
  // Climbing paths, a full path, an empty name and a folder: none of them names an asset.
  for (const std::string& name : std::vector<std::string>{"../secret.txt", "Test/../../secret.txt",
                                                          folder / "secret.txt", "", "Test"}) {
    EXPECT_FALSE(AssetStore::Exists(name)) << name;
  }
}

TEST_F(Storage, TheDeviceIdIsAnOwnerOnlySecretThatLasts) {
  const Services services(options);
  const std::string id = Device::SecretId();
  EXPECT_EQ(Device::SecretId(), id);
  using std::filesystem::perms;
  EXPECT_EQ(std::filesystem::status(folder / "data/device-id").permissions(),
            perms::owner_read | perms::owner_write);
}

TEST_F(Storage, OnlyWebAndMailLinksOpen) {
  const Services services(options);
  // "httpx" begins like a web scheme, so comparing the first letters alone would let it through.
  for (const char* address :
       {"file:///etc/passwd", "httpx://a", "--help", "https://orvalen.example"}) {
    Device::OpenLink(address);
  }
  EXPECT_THAT(Phone::Requests("OpenLink"), ElementsAre(List{"https://orvalen.example"}));
}

}  // namespace
}  // namespace orvalen
