#pragma once

#include <cstdint>
#include <future>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/texture.h"

namespace orvalen {

// Holds the packed art that is being drawn, and only that: all of it would not fit into a phone's
// memory. A picture is decoded when it is first drawn, at the fineness that the screen can show.
// Small ones are laid side by side on sheets, so that they share draw calls.
class ArtCache {
 public:
  struct Placement {
    Texture* texture = nullptr;
    Rect uv;
    // Where the picture is opaque beyond the reach of filtering, on its page, once it is loaded.
    const Rect* core = nullptr;
  };

  // Where `art` is, at its size halved that many times. `alone` keeps it off the sheets, for a
  // shape that reads beyond the picture's edges. The pixels are there after the next Load.
  Placement Place(Texture& art, int halvings, bool alone);
  void Load();
  // Starts decoding a large picture that is likely to be drawn soon, such as the next screen's
  // backdrop, on a thread of its own, so that its first frame need not wait for it. A small one,
  // such as a piece of a figure that a battle will show, is decoded with the others at the start
  // of the next frame, since a thread each would cost more than they take. Their pixels are held
  // until they are drawn or a later scene takes over. One foreseen `forNextScene`, such as a
  // battle's backdrop while its loading page covers the screen, is held over the next change of
  // scene however early it was asked for, and so is one that is held already on a page of its own,
  // though no frame draws it meanwhile. A large one asked for `beforeItsScene`, by a scene that has
  // taken over since the last frame was drawn, waits until that scene's first frame has let the
  // last scene's pictures go: decoded beside them, it set the highest resident size. `halvings`
  // is the size that the scene will draw it at, when that is known: one held only smaller is then
  // foreseen all the same, such as the loading page's rays, drawn at half their size elsewhere.
  // Without it, a small one is held at the largest size that it has been drawn at.
  void Foresee(const TexturePtr& art, bool forNextScene = false, bool beforeItsScene = false,
               std::optional<int> halvings = std::nullopt);
  // Lets go of the large pictures foreseen for the scene that stands and not yet drawn, once a
  // cover that leads to another scene hides it, such as a battle's loading page over the menu: what
  // the menu foresees for its map, some 9-10 MB, stood beside the menu and the page as the battle
  // loaded. One still being decoded stays.
  void ForgetForeseenLarge();
  // Decodes the small ones foreseen since, a few at a time. Call it before a frame is collected.
  // On the first frame of a scene they wait until the frame is painted (see `Collected`): a
  // battle's pieces, some 20-29 MB, were decoded beside the last scene's pictures and the battle's
  // own backdrop as that was decoded, the most that a long run held.
  void DecodeForeseen();
  // Call it once the frame's cameras are collected and their pictures loaded. On a scene's first
  // frame it lets the last scene's pictures go, and what the scene foresaw as it loaded goes to the
  // sheets once the frame is painted (`Painted`), or else with the next frame: the driver keeps the
  // memory of a picture that was drawn until it draws again, and the map's world, 11 MB, stayed
  // beside the battle's pieces as they were laid.
  void Collected();
  // Call it once the frame is painted, or found to be as the last one.
  void Painted();

  // Call it between frames, since it ends placements. It frees what has not been drawn for longest
  // when too much is held.
  void Trim();
  // The same, for when the picture is about to change completely anyway. Pieces that are drawn
  // together drift apart over the sheets, and starting again brings them together. A picture with
  // a page to itself that the last frame showed stays until a frame goes without it, since a scene
  // may be drawn over one that is still there, and the large ones are slow to decode. What the next
  // frame draws again from a freed sheet, such as the title over the menu as it loads, is copied
  // from it rather than decoded again; it is laid out as if it were new, so it looks the same.
  void StartAfreshIfCrowded();

  // Until the next change of scene, a finer size of the picture than it holds is drawn from the
  // finest that it holds, rather than decoded: a picture on its way out, such as the title's cards
  // that swell as the title fades, is not read again at full size for the few frames left to it.
  void DrawFromWhatIsHeld(const TexturePtr& art);

  // Whether any scene has drawn the picture since the game began, so that, foreseen as a scene
  // loads, it goes to the sheets at that size rather than waiting in memory at full size.
  bool Drawn(const Texture& art) const { return leastHalvings_.contains(&art); }

  size_t Bytes() const;
  // How many pictures have been read from their files and decoded on a frame, foreseen ones aside.
  int Decodes() const { return decodes_; }
  // What those were, as "name@halvings", since the last time this was asked.
  std::vector<std::string> TakeDecoded() { return std::exchange(decoded_, {}); }

 private:
  // The outline of what a sheet holds, seen from its top: from `x` to the next step's, nothing
  // lies above `top`.
  struct Step {
    int x = 0;
    int top = 0;
  };
  // Whether a page of its own that no frame draws is kept for the next scene.
  enum class Awaited : std::uint8_t {
    No,
    ByNextScene,  // Until the next fresh start, which carries it over...
    Carried,      // ...and until a frame draws it, or the fresh start after.
  };
  struct Page {
    TexturePtr texture;
    std::vector<Step> skyline;  // None where one picture has the page to itself.
    int lastDrawn = 0;
    bool carried = false;     // Over a fresh start.
    bool copiedFrom = false;  // Since that fresh start freed it.
    Awaited awaited = Awaited::No;
  };
  struct Spot {
    Page* page = nullptr;
    glm::ivec2 corner = {0, 0};
  };
  struct Entry {
    Page* page = nullptr;
    Rect uv;
    Rect core = {0, 0, 0, 0};
  };
  struct Foreseen {
    TexturePtr art;
    std::future<Bitmap> pixels;
    int frame = 0;  // The one before which it was asked for.
    bool forNextScene = false;
    int halvings = 0;           // Of the pixels.
    std::optional<int> wanted;  // As asked for.
  };
  // Where a picture was on a sheet freed by the last fresh start, in pixels.
  struct Salvaged {
    Page* page = nullptr;
    glm::ivec2 corner = {0, 0};  // With the rim.
    Rect core = {0, 0, 0, 0};    // In the picture's pixels.
  };
  using Key = std::tuple<const Texture*, int, bool>;
  struct Job {
    Texture* art = nullptr;
    int halvings = 0;
    int rim = 0;
    Spot spot;
    Entry* entry = nullptr;
    const Salvaged* salvaged = nullptr;
    // The same picture at a finer size, already on a page, to halve rather than decode again.
    const Entry* finer = nullptr;
    int finerHalvings = 0;
  };

  void Admit(Texture& art, int halvings, bool alone, Entry& entry);
  void CountDecode(const Texture& art, int halvings, bool foreseen);
  Spot SpotOnSheet(glm::ivec2 size);
  static std::optional<glm::ivec2> LowestFit(const std::vector<Step>& skyline, glm::ivec2 size);
  static void Raise(std::vector<Step>& skyline, glm::ivec2 corner, glm::ivec2 size);
  void Drop(std::list<Page>::iterator page);
  // Frees the pages of their own that the last fresh start kept because the frame before showed
  // them, unless this frame has drawn them since or one of `jobs` halves a picture from them.
  void LetTheLastSceneGo(const std::vector<Job>& jobs);
  // Whether what the scene that takes over foresaw, and will lay on the sheets once its first frame
  // is painted, needs more room than the newest sheet has left. The menu's sheet, some 4 MB of it
  // drawn, was then carried into a battle, whose pieces filled the rest of it and two more, and
  // now and then a fourth, made fresh beside the three: the highest resident size of a long run.
  bool ForeseenOutgrowsTheNewestSheet() const;
  void Salvage(std::list<Page>::iterator page);
  // Frees a sheet that the last fresh start freed and that no picture has been copied from.
  void LetAnUncopiedSheetGo();
  Bitmap SalvagedPixels(const Job& job);
  void KeepWhole(const Texture& art, std::shared_ptr<const Bitmap> pixels, int halvings);
  struct Kept;
  // The pixels kept of a picture that a size of it can be halved from, or null.
  const Kept* KeptFor(const Texture& art, int halvings) const;
  // Of a picture on its way to its page, with the pixels to keep of it, if any, at that size.
  void Delivered(const Job& job, std::shared_ptr<const Bitmap> whole, int wholeHalvings,
                 const Bitmap& pixels);
  // Hands back to the system the memory that the allocator holds free.
  void ReturnFreedMemory();
  std::pair<std::vector<std::future<Bitmap>>, std::vector<int>> TakeForeseen(
      const std::vector<Job>& jobs);
  // Those that a scene foresaw as it loaded and that some scene has drawn go straight to the sheets
  // once its first frame is painted, at the size that they are held at, rather than waiting in
  // memory beside the spare sheets that they would fill later: a battle's pieces, some 20 MB of
  // them, and two spare sheets set its highest resident size.
  void DecodeForeseenNow(bool onSheets = false);
  // Whether, early in a scene, a large picture that it foresaw is yet to be drawn. Until then the
  // small ones that would wait in memory are not decoded, only those that go straight to the
  // sheets: a battle's backdrop went to the device beside the battle's pieces, some 13 MB of them
  // at full size since no scene had drawn them yet, the highest resident size of its loading.
  bool LargeForeseenAwaitsItsPage() const;
  // The jobs of those of `arts` that still wait, and at what size; only those that go to the
  // sheets have a spot. The rest are taken out of `arts`.
  std::vector<Job> PlanForeseen(std::vector<TexturePtr>& arts, bool onSheets);
  // Pixels with their rim, and where they are opaque, to the job's spot.
  void Write(const Job& job, Bitmap pixels, const Rect& core);
  // Starts decoding a large foreseen picture on a thread of its own.
  static void DecodeAlone(Foreseen& foreseen);
  const Entry* FinerOnPage(const Texture& art, int halvings, int& finerHalvings) const;
  // The finest size coarser than that which is on a page, for a picture drawn from what is held.
  Entry* HeldCoarser(const Texture& art, int halvings);

  std::list<Page> pages_;
  std::map<Key, Entry> entries_;
  std::vector<Job> jobs_;
  std::map<const Texture*, Foreseen> foreseen_;
  std::vector<TexturePtr> foreseenSmall_;  // To decode at the start of the next frame.
  // Large ones to decode once the first frame after the next fresh start is drawn.
  std::vector<TexturePtr> foreseenAfterFreshStart_;
  // Small ones foreseen while they were held.
  struct HeldWhenForeseen {
    TexturePtr art;
    int frame = 0;  // The one before which it was asked for.
    bool forNextScene = false;
  };
  std::map<const Texture*, HeldWhenForeseen> heldWhenForeseen_;
  int frame_ = 0;
  int decodes_ = 0;
  std::vector<std::string> decoded_;
  // The sheets freed by the last fresh start, until the frame after it is drawn, with what they
  // held.
  std::list<Page> salvage_;
  std::map<Key, Salvaged> salvaged_;
  int salvageAge_ = 0;
  // The full-size pixels of small pictures first drawn smaller than that since the last change of
  // scene, so that one drawn larger later, such as an icon that grows as it comes, or a card's
  // mark shown at two sizes, is not decoded again; of larger ones first drawn at a quarter of
  // their size or less, such as a card's picture in a deck's preview, the pixels at half of it.
  struct Kept {
    std::shared_ptr<const Bitmap> pixels;
    int halvings = 0;
  };
  std::map<const Texture*, Kept> whole_;
  size_t wholeBytes_ = 0;
  // The fewest halvings that each small picture has been drawn with since the game began.
  std::map<const Texture*, int> leastHalvings_;
  std::vector<TexturePtr> drawnFromWhatIsHeld_;
  int afreshAt_ = -1;  // The frame after the last fresh start.
  // Whether the pieces that the scene foresaw are yet to be laid on the sheets (see Collected).
  bool onSheetsNext_ = false;
  size_t deliveredBytes_ = 0;  // Since memory was last handed back.
};

}  // namespace orvalen
