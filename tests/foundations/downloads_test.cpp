/*
 * Runs the text patches and pictures through a real HTTP server on this machine, whose public
 * folder each test fills. Relaunch restarts the client while server and folder live on, which
 * shows what the client has kept for itself. LoadPatches and Fetch turn the callbacks into plain
 * calls by waiting for them.
 */
#include "foundations/client_util.h"
#include "foundations/text/korean.h"
#include "foundations/text/localization_loader.h"
#include "platform/core/text_table.h"
#include "platform/services/services.h"
#include "server/local_server.h"
#include "support/driven_test.h"
#include "support/expected_errors.h"

namespace orvalen {
namespace {

using testing::ElementsAre;

class Downloads : public DrivenTest {
 protected:
  Downloads() { Relaunch(); }
  // The chosen language outlives a relaunch, so it is put back for the tests that follow.
  ~Downloads() override { TextTable::SelectLanguage("English"); }

  void Relaunch() {
    Restart();
    ClientUtil::ContentServerUrl() = fmt::format("http://127.0.0.1:{}/public/", server.Port());
    LocalizationLoader::InitLocalization();
    loader = Node::Create("Loader")->Add<LocalizationLoader>();
  }

  Path Published(std::string_view path) const { return serverFolder / "public" / path; }

  void LoadPatches() {
    // The callback writes to this local by reference, so the method waits for it before returning.
    bool done = false;
    LocalizationLoader::LoadFromCacheOrDownload([&done] { done = true; });
    WaitUntil([&done] { return done; });
  }

  TexturePtr Fetch(const std::string& name) {
    // The optional tells a callback that has not come yet from one that brought a null texture.
    std::optional<TexturePtr> result;
    loader->StartRoutine(ClientUtil::LoadTexture(
        ClientUtil::ReplaceCDN(name), [&result](TexturePtr texture) { result = texture; }));
    WaitUntil([&result] { return result.has_value(); });
    return *result;
  }

  // The folder is declared before the server that serves it, so it is made first and removed last.
  TempFolder serverFolder;
  LocalServer server{{.dataFolder = serverFolder.path()}};
  Ref<LocalizationLoader> loader;
};

TEST_F(Downloads, APatchIsDownloadedOnceAndItsLanguageStaysChosen) {
  // Windows line ends, an empty line and stray spaces must not become part of a patch name. Patch2
  // comes later, so its text for NEWS replaces the older one.
  WriteFileAtomically(Published("Localization/version.txt"), "Patch1\r\n\r\n Patch2 \n");
  WriteFileAtomically(Published("Localization/Patch1.csv"), "KEY,English\nNEWS,old");
  WriteFileAtomically(Published("Localization/Patch2.csv"), "KEY,English,Korean\nNEWS,new,새");
  LoadPatches();
  EXPECT_EQ(ClientUtil::GetLocalStr("NEWS"), "new");
  Load(R"(<Scene><LanguageSetter language="Korean"/></Scene>)");

  // With the file gone from the server, the Korean text can only come from the client's own copy.
  // Until the patches are loaded again, a lookup returns the key itself.
  std::filesystem::remove(Published("Localization/Patch2.csv"));
  Relaunch();
  EXPECT_EQ(ClientUtil::GetLocalStr("NEWS"), "NEWS");
  LoadPatches();
  EXPECT_EQ(ClientUtil::GetLocalStr("NEWS"), "새");
}

// Patch12_F is a full patch and makes Patch11 needless, though 11 is also newer than 10. The
// second list has no full patch after 10, so whatever is newer is wanted.
TEST_F(Downloads, OnlyNewPatchesFromTheLastFullOneAreWanted) {
  EXPECT_THAT(LocalizationLoader::PatchesAfter("Patch10\nPatch11\nPatch12_F\nPatch13", 10),
              ElementsAre("Patch12_F", "Patch13"));
  EXPECT_THAT(LocalizationLoader::PatchesAfter("Patch9\nPatch10\nPatch11", 10),
              ElementsAre("Patch11"));
  const ExpectedErrors complaint("\"../oops\" is not the name of a patch");
  WriteFileAtomically(Published("Localization/version.txt"), "../oops");
  LoadPatches();
}

TEST_F(Downloads, APictureComesFromTheCacheUnlessThatIsDamaged) {
  const Path original = Published("Banner/English.png");
  const auto publish = [&](int width) {
    std::filesystem::create_directories(original.parent_path());
    Bitmap(width, 2, {255, 0, 0, 255}).SavePng(original);
  };
  publish(3);
  EXPECT_EQ(Fetch("CDN-Banner/LANGUAGE.png")->Width(), 3);
  // The server now offers a width of 5, so a width of 3 after the relaunch proves that the cache
  // answered.
  publish(5);
  Relaunch();
  EXPECT_EQ(Fetch("CDN-Banner/LANGUAGE.png")->Read().At(2, 1), (Pixel{255, 0, 0, 255}));
  EXPECT_EQ(Fetch("CDN-Banner/LANGUAGE.png")->Width(), 3);

  // The overwritten cache file no longer holds the picture, so the fetch goes back to the server
  // and gets the width of 5.
  WriteFileAtomically(Folders::Cache() / "Banner_English.png", "0001,0003,0002,AAAA");
  Relaunch();
  EXPECT_EQ(Fetch("CDN-Banner/LANGUAGE.png")->Width(), 5);
}

TEST_F(Downloads, APictureThatCannotBeHadCallsBackWithNone) {
  Bitmap(1, 1).SavePng(serverFolder / "private.png");
  WriteFileAtomically(Published("Data"), ReadFile(serverFolder / "private.png"));
  WriteFileAtomically(Published("text.png"), "no picture");
  const ExpectedErrors complaints("Texture not found");
  // %2e is an encoded dot, so that name points to a valid picture one level above the public
  // folder. Data is a valid picture too, but its name has no extension.
  for (const char* name : {"CDN-missing.png", "CDN-text.png", "CDN-", "CDN-..", "CDN-Data",
                           "CDN-%2e%2e/private.png", "No/Such/Asset"}) {
    EXPECT_EQ(Fetch(name), nullptr) << name;
  }
}

TEST(Korean, PostpositionsFitTheSyllableBeforeThem) {
  // A syllable with a final consonant takes the first form, as 책 does, and an open one like 사과 the
  // second. 서울 ends in ㄹ and so takes 로 without 으. With no syllable before it, or after a Latin
  // letter, the open form is used.
  EXPECT_EQ(Korean::ReplaceJosa("(은)는 책(이)가 사과(이)가 서울(으)로 집(으)로 A(을)를"),
            "은 책이 사과가 서울로 집으로 A를");
}

}  // namespace
}  // namespace orvalen
