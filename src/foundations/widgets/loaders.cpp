/*
 * Sets up what nodes show: textures that are loaded, looked up or cycled, copies made ahead by the
 * pool, and a renderer's sorting place. The lookup, the copies and the sorting place each take a
 * single wake, start or enable call. TextureLoader waits for a routine to call Show back, and
 * TexturePicker goes on counting time in every frame.
 */
#include "foundations/widgets/loaders.h"

#include "foundations/client_util.h"
#include "foundations/pool/pool_manager.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/scene/register.h"
#include "platform/scene/world.h"
#include "platform/ui/image.h"

namespace orvalen {

REFLECT_ENUM(TextureFilter, MEMBER(Point), MEMBER(Bilinear), MEMBER(Trilinear));
COMPONENT(TextureLoader, FIELD(tex), HANDLER(SetTexture));
COMPONENT(UITextureLoader, FIELD(tex), FIELD(strTex));
COMPONENT(TexturePicker, FIELD(target), FIELD(textures), FIELD(delay));
COMPONENT(BufferLoader, FIELD(pool));
COMPONENT(SetRendererSortingLayer, FIELD(sortingLayerName), FIELD(sortingOrder));

void TextureLoader::SetTexture(std::string imgName, Ref<Picture> t, TextureFilter filter) {
  if (!t) {
    LogWarning("▶▶▶ UI texture object is null!!");
    RemoveFromNode();
    return;
  }
  tex.push_back(std::move(t));
  imgNameStr = std::move(imgName);
  StartRoutine(ClientUtil::LoadTexture(imgNameStr, IfAlive(&TextureLoader::Show), filter));
}

void TextureLoader::Show(const TexturePtr& texture) {
  for (const Ref<Picture>& picture : tex) {
    if (picture) {
      picture->texture = texture;
    }
  }
  RemoveFromNode();
}

void UITextureLoader::OnStart() {
  tex->texture = Texture::Find(strTex);
}

void TexturePicker::OnStart() {
  Show(Random::Range(0, static_cast<int>(textures.size())));
}

void TexturePicker::OnFrame() {
  currTime += Clock::Delta();
  if (currTime > delay) {
    // The excess is carried over, so that the pace does not drift: with a delay of 2, a time of
    // 2.1 leaves 0.1. A long frame still moves on by one texture at most.
    currTime -= delay;
    Show(index + 1);
  }
}

void TexturePicker::Show(int position) {
  // An empty list has to be turned away here, since the remainder below would divide by zero. With
  // 3 textures, position 3 wraps to 0.
  if (!textures.empty()) {
    index = position % static_cast<int>(textures.size());
    target->texture = textures.at(static_cast<size_t>(index));
  }
}

void BufferLoader::OnWake() {
  for (const Ref<Node>& original : pool) {
    const Ref<Node> copy = PoolManager::Instance->Instantiate(original, true);
    copy->SetParent(node());
    ClientUtil::InitTransform(copy);
  }
}

void SetRendererSortingLayer::OnEnabled() {
  if (const Ref<Renderer> renderer = Get<Renderer>()) {
    renderer->sortingLayer = SortingLayer(sortingLayerName);
    renderer->sortingOrder = sortingOrder;
  }
}

}  // namespace orvalen
