#pragma once

#include <string>
#include <vector>

#include "platform/render/texture.h"
#include "platform/scene/behaviour.h"

// Behaviours that fetch or set up what their node shows.
namespace orvalen {

class Picture;

// Shows a packed or downloaded picture in its widgets once it has arrived, and then leaves.
class TextureLoader : public Behaviour {
 public:
  std::vector<Ref<Picture>> tex;
  std::string imgNameStr;

  void SetTexture(std::string imgName, Ref<Picture> t, TextureFilter filter);

 private:
  void Show(const TexturePtr& texture);
};

// Shows a texture of the asset store from the first frame on.
class UITextureLoader : public Behaviour {
 public:
  Ref<Picture> tex;
  std::string strTex;

  void OnStart() override;
};

// Shows one of its textures at random, and then each of them in turn.
class TexturePicker : public Behaviour {
 public:
  Ref<Picture> target;
  std::vector<TexturePtr> textures;
  float delay = 999999;
  float currTime = 0;
  int index = 0;

  void OnEnabled() override { currTime = 0; }
  void OnStart() override;
  void OnFrame() override;

 private:
  void Show(int position);
};

// Has the scene's pool make a copy of each template early, so that its first use causes no stutter.
class BufferLoader : public Behaviour {
 public:
  std::vector<Ref<Node>> pool;

  void OnWake() override;
};

// Gives the renderer on its node a place in the drawing order.
class SetRendererSortingLayer : public Behaviour {
 public:
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  void OnEnabled() override;
};

}  // namespace orvalen
