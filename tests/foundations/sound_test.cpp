/*
 * Plays effects and music through the sound manager and notes each clip the mixer starts, in
 * order. Volumes, busy channels and vibration requests show what the names alone cannot. The last
 * two tests go through the packed sounds themselves, checking first their samples and then how
 * much decoded sound the mixer keeps.
 */
#include "foundations/sound/play_sfx.h"
#include "foundations/sound/sound_manager.h"
#include "platform/audio/mixer.h"
#include "platform/services/asset_store.h"
#include "platform/services/phone.h"
#include "support/driven_test.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

class Sound : public DrivenTest {
 protected:
  Sound() {
    Phone::State().hapticsSupported = true;
    manager = SoundManager::Instance();
  }

  void Note(const AudioClip& clip) { heard.push_back(clip.Name()); }

  std::vector<std::string> heard;
  // Declared after the list it writes to, so listening ends before the list is destroyed.
  Subscription listening =
      Mixer::Current().started.Listen([this](const AudioClip& clip) { Note(clip); });
  Ref<SoundManager> manager;
};

TEST_F(Sound, AClipSoundsAndVibratesOnceAFrame) {
  HapticTuple row;
  row.SoundFile = "Hit";
  manager->ApplySoundHapticList(std::vector{row});
  // "Hit" and "Sound/Hit" are the same clip, which sounds once in a frame. The unknown and the
  // empty name play nothing.
  for (const char* path : {"Hit", "Sound/Hit", "Explosion", "NoSuchSound", ""}) {
    manager->PlaySfx(path);
  }
  EXPECT_THAT(heard, ElementsAre("Hit", "Explosion"));
  EXPECT_GT(Mixer::Current().BusyChannels(), 0);

  // A new frame, so Hit would be allowed to sound again if the volume were not 0.
  Step();
  SoundManager::SetSFXVolume(0);
  manager->ApplySFXVolume();
  manager->PlaySfx("Hit");
  EXPECT_EQ(heard.size(), 2);
  // One vibration came from the first frame and one from the silent Hit: muting the effects does
  // not stop the haptics.
  EXPECT_EQ(Phone::Requests("Haptics.Vibrate").size(), 2);
}

TEST_F(Sound, MusicFadesOutBeforeItChanges) {
  SoundManager::SetBGMVolume(0.8f);
  manager->PlayMusic(AudioClip::Load("Music/Title"));
  // Asking for the tune that is already playing does not start it again, so Title is heard once.
  manager->PlayMusic(AudioClip::Load("Music/Title"));
  // One tune at a time, played as it is read.
  EXPECT_EQ(Mixer::Current().BusyChannels(), 1);
  manager->ChangeMusic(AudioClip::Load("Music/Menu"), 1);
  RunFor(0.5f);
  // Half of the one-second fade has passed, so the volume is half of 0.8, and Menu has not begun.
  EXPECT_NEAR(manager->BGMPlayer->Volume(), 0.4f, 0.03f);
  EXPECT_THAT(heard, ElementsAre("Title"));
  RunFor(1.6f);
  EXPECT_NEAR(manager->BGMPlayer->Volume(), 0.8f, 0.03f);
  EXPECT_THAT(heard, ElementsAre("Title", "Menu"));
  EXPECT_EQ(Mixer::Current().BusyChannels(), 1);
}

TEST_F(Sound, ADelayedEffectOutlivesItsNodeOnlyWhenItIsForTheClose) {
  const Ref<Node> node = Load(R"(<Scene><Node>
      <PlaySfx clip="Open" delay="0.5"/>
      <PlaySfx clip="Close" delay="0.5" playAwake="false" playClose="true"/>
      <PlaySfxRandom/>
    </Node></Scene>)");
  // Hiding the node drops the Open effect still waiting for its delay and sets off the one meant
  // for the close, which sounds half a second later. The random player has no clips and stays
  // silent.
  node->SetActive(false);
  RunFor(1);
  EXPECT_THAT(heard, ElementsAre("Close"));
}

TEST_F(Sound, ALoopEffectCanBeChangedAndStopped) {
  const Ref<PlaySfxLoop> loop =
      Load(R"(<Scene><PlaySfxLoop clip="Gauge"/></Scene>)")->Get<PlaySfxLoop>();
  // The new clip takes over at once, without waiting for the old one or for a step.
  loop->SetClip(AudioClip::Load("Open"));
  EXPECT_THAT(heard, ElementsAre("Gauge", "Open"));
  EXPECT_TRUE(manager->Audio->IsPlaying());
  loop->Stop();
  EXPECT_FALSE(manager->Audio->IsPlaying());
}

TEST_F(Sound, NoPackedSoundClipsOrClicks) {
  const std::vector<std::string> paths = AssetStore::List("Sound");
  // With an empty list the loop below would check nothing and pass.
  ASSERT_GT(paths.size(), 100);
  for (const std::string& path : paths) {
    const std::string wav = AssetStore::Read(path);
    // The first 44 bytes are the WAV header, and each sample after it takes two bytes. Full scale
    // is 32,767, so the limit of 30,000 leaves some headroom.
    std::vector<int16_t> samples((wav.size() - 44) / 2);
    std::memcpy(samples.data(), wav.data() + 44, samples.size() * 2);
    EXPECT_LT(std::ranges::max(samples), 30'000) << path;
    EXPECT_GT(std::ranges::min(samples), -30'000) << path;
    // An effect starts and ends in silence, and a loop ends where it starts.
    EXPECT_LT(std::abs(samples.front() - samples.back()), 600) << path;
  }
}

// Every effect of the game in turn, as a long session would play them.
TEST_F(Sound, DecodedSoundsStayFewAndThePlayingOneIsKept) {
  Mixer& mixer = Mixer::Current();
  size_t decodedWhole = 0;
  for (const std::string& path : AssetStore::List("Sound")) {
    // Cuts the four characters of the file extension, as Load takes the bare name.
    const AudioClipPtr clip = AudioClip::Load(path.substr(0, path.size() - 4));
    if (clip->Length() > 10) {
      continue;
    }
    mixer.Play({.source = 1}, clip, 0, false);
    mixer.Stop({.source = 1});
    // The size if each sound were kept whole: two bytes a sample at 44,100 samples a second, or
    // 88,200 bytes for one second.
    decodedWhole += static_cast<size_t>(clip->Length() * 2 * 44'100);
  }
  // The limit is 3 MiB, about 36 seconds of sound. Unless the sounds together exceed it, the check
  // that follows would prove nothing.
  ASSERT_GT(decodedWhole, size_t{3} << 20) << "too few sounds to fill the mixer";
  EXPECT_LE(mixer.DecodedBytes(), size_t{3} << 20);

  const AudioClipPtr hit = AudioClip::Load("Hit");
  // The hit loops on a source of its own while the others pass through source 1, pushing decoded
  // sounds out. It must not be dropped while it plays.
  mixer.Play({.source = 2}, hit, 1, true);
  EXPECT_GT(mixer.DecodedBytes(), 0);
  for (const std::string& path : AssetStore::List("Sound")) {
    const AudioClipPtr clip = AudioClip::Load(path.substr(0, path.size() - 4));
    if (clip->Length() <= 10 && clip != hit) {
      mixer.Play({.source = 1}, clip, 0, false);
      mixer.Stop({.source = 1});
    }
  }
  // Source 1 was stopped after each sound, so the one busy channel is the hit.
  EXPECT_EQ(mixer.BusyChannels(), 1) << "the looping hit was cut off";
}

}  // namespace
}  // namespace orvalen
