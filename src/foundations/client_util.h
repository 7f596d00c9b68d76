#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundations/core/localization.h"
#include "platform/render/texture.h"
#include "platform/scene/node.h"
#include "platform/scene/routine.h"

namespace orvalen {

class Picture;
class SpriteRenderer;

// Chores that every screen needs. Texts and colours are in core/localization.h.
namespace ClientUtil {

void InitTransform(const NodeArg& node, bool resetScale = true);
void SetLayerRecursive(const NodeArg& node, int layer, bool includeInactive = false);
void ChangeLayerRecursivelySelectively(const NodeArg& node, int from, int to,
                                       bool includeInactive = false);
// Detaches them first, so that a layout no longer counts them in this frame.
void ClearChildObjects(const std::vector<Ref<Node>>& children);
void SetAlpha(SpriteRenderer& renderer, float alpha);
void StopTweener(const NodeArg& node);

// Start these on a behaviour of your own, so that they end with it. Waits are in game time.
Routine DelayAction(float seconds, std::function<void()> action);
Routine DelayAction(int frames, std::function<void()> action);
Routine DelayAction(DateTime serverMoment, std::function<void()> action);
Routine LoopAction(float gap, std::function<void()> action);

// A packed picture, or one at a web address, which is downloaded once and then kept in memory and
// in the cache folder. Always calls back: with none when there is no such picture.
Routine LoadTexture(std::string name, std::function<void(TexturePtr)> callback,
                    TextureFilter filter = TextureFilter::Bilinear);
// Packed pictures only. A name that is empty or "None" changes nothing.
void LoadTexture(std::string_view name, const Ref<Picture>& widget);

// The content server's base address. The backend client sets it.
std::string& ContentServerUrl();
// Fills in "CDN-" and "LANGUAGE", as design and operator rows write them.
std::string ReplaceCDN(std::string_view name);
// Adds a random query, so that no cache on the way answers.
std::string RandomParamUrl(std::string_view address);

void AppQuit();
std::string AppendUserID(std::string_view text);
bool CheckPackageAppIsPresent(std::string_view package);

// Named stopwatches that write to the debug log.
void ElapsedTimerStart(const std::string& name);
void ElapsedTimerEnd(const std::string& name);

}  // namespace ClientUtil
}  // namespace orvalen
