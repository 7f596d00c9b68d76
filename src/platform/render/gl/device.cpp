#include "platform/render/gl/device.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/render/cover.h"
#include "platform/render/gl/shaders.h"
#include "platform/render/gl/surface.h"

namespace orvalen::gl {
namespace {

using DeviceVertex = DrawList::DeviceVertex;

Device* openDevice = nullptr;

GLuint Compile(GLenum kind, std::initializer_list<const char*> sources) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, static_cast<GLsizei>(sources.size()), sources.begin(), nullptr);
  glCompileShader(shader);
  GLint compiled = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != GL_TRUE) {
    std::array<char, 1024> reason = {};
    glGetShaderInfoLog(shader, reason.size(), nullptr, reason.data());
    throw Error("the graphics driver refused a shader: {}", reason.data());
  }
  return shader;
}

GLuint Link(const char* fragmentSource, const char* vertexSource = shaders::kVertex) {
  const GLuint program = glCreateProgram();
  for (const GLuint shader : {Compile(GL_VERTEX_SHADER, {vertexSource}),
                              Compile(GL_FRAGMENT_SHADER, {shaders::kPrelude, fragmentSource})}) {
    glAttachShader(program, shader);
    glDeleteShader(shader);
  }
  glLinkProgram(program);
  GLint linked = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE) {
    throw Error("the graphics driver could not link a shader");
  }
  return program;
}

void DescribeAttribute(GLuint index, GLint size, GLenum type, size_t offset) {
  glEnableVertexAttribArray(index);
  glVertexAttribPointer(index, size, type, type == GL_UNSIGNED_BYTE, sizeof(DeviceVertex),
                        reinterpret_cast<const void*>(offset));
}

// Left, bottom, width and height in whole pixels.
glm::ivec4 Snap(const Rect& area) {
  return glm::ivec4(glm::round(Vec4(area.x, area.y, area.width, area.height)));
}

// The pixels that two areas of x, y, width and height have in common.
glm::ivec4 Overlap(glm::ivec4 a, glm::ivec4 b) {
  const glm::ivec2 low = glm::max(glm::ivec2(a.x, a.y), glm::ivec2(b.x, b.y));
  const glm::ivec2 high =
      glm::min(glm::ivec2(a.x + a.z, a.y + a.w), glm::ivec2(b.x + b.z, b.y + b.w));
  return {low, glm::max(high - low, glm::ivec2(0))};
}

// Only these pixels are drawn; all of them without one.
void Scissor(const std::optional<glm::ivec4>& pixels) {
  if (pixels) {
    glScissor(pixels->x, pixels->y, pixels->z, pixels->w);
    glEnable(GL_SCISSOR_TEST);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
}

// Every pixel that the rows touch, however little.
glm::ivec4 RowsInPixels(const OpenRows& rows, const Rect& viewport) {
  const glm::ivec4 whole = Snap(viewport);
  const auto height = [&](float y) {
    return static_cast<float>(whole.y) + (y + 1) / 2 * static_cast<float>(whole.w);
  };
  const auto low = static_cast<int>(std::floor(height(rows.low)));
  const auto high = static_cast<int>(std::ceil(height(rows.high)));
  return {whole.x, low, whole.z, high - low};
}

void SetViewport(const Rect& area) {
  const glm::ivec4 pixels = Snap(area);
  glViewport(pixels.x, pixels.y, pixels.z, pixels.w);
}

void ClearTo(Color color) {
  glClearColor(color.r * color.a, color.g * color.a, color.b * color.a, color.a);
  glClear(GL_COLOR_BUFFER_BIT);
}

constexpr Pixel kWhite = {255, 255, 255, 255};

// A soft batch's layer is laid over the target in whole cells of this many pixels (an even number,
// so that each of its pixels covers two by two of the target's)...
constexpr int kSoftCell = 16;
// ...that its shapes reach within this many pixels, beyond which filtering the layer spreads
// nothing.
constexpr float kSoftSpread = 3;
// Drawn so only when its shapes fill at least this many times the area that it is laid over.
constexpr double kSoftOverlap = 2;

// One triangle that covers the viewport.
const DeviceVertex kCover[] = {
    {{-1, -1, 0, 1}, {0, 0}, kWhite},
    {{3, -1, 0, 1}, {2, 0}, kWhite},
    {{-1, 3, 0, 1}, {0, 2}, kWhite},
};

// The same, dimmed towards the night.
constexpr Pixel kDim = {72, 76, 104, 255};
const DeviceVertex kDimCover[] = {
    {{-1, -1, 0, 1}, {0, 0}, kDim},
    {{3, -1, 0, 1}, {2, 0}, kDim},
    {{-1, 3, 0, 1}, {0, 2}, kDim},
};

std::shared_ptr<Device> OpenOffScreen() {
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    throw Error("cannot draw off screen: {}", SDL_GetError());
  }
  Device::PrepareWindow();
  SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (window == nullptr) {
    throw Error("cannot draw off screen: {}", SDL_GetError());
  }
  return Device::Open(window);
}

// What a bench counts the pixels of a batch as.
Device::Fill FillOf(const DrawList::Batch& batch) {
  if (batch.state.shader == Shader::Outline) {
    return Device::kOutline;
  }
  if (batch.state.shader == Shader::Silhouette) {
    return Device::kSilhouette;
  }
  if (batch.state.texture->Name() == "Glyphs") {
    return Device::kText;
  }
  return IsOpaque(batch) ? Device::kOpaque : Device::kBlended;
}

// The pixels of a triangle within an area of the viewport, cut to it one edge at a time.
double PixelsWithin(std::span<const DeviceVertex> triangle, const Rect& viewport,
                    const Rect& area) {
  // Each of the four cuts adds a corner at most.
  std::array<Vec2, 8> corners;
  size_t count = 0;
  for (const DeviceVertex& vertex : triangle) {
    const Vec4& at = vertex.position;
    corners[count++] = viewport.Min() + (Vec2(at) / at.w + 1.0f) / 2.0f * viewport.Size();
  }
  for (int edge = 0; edge < 4; ++edge) {
    const int axis = edge % 2;
    const float bound = edge < 2 ? area.Min()[axis] : area.Max()[axis];
    const float side = edge < 2 ? 1.0f : -1.0f;
    std::array<Vec2, 8> kept;
    size_t keptCount = 0;
    for (size_t c = 0; c < count; ++c) {
      const Vec2 from = corners[c];
      const Vec2 to = corners[(c + 1) % count];
      const float a = (from[axis] - bound) * side;
      const float b = (to[axis] - bound) * side;
      if (a >= 0) {
        kept[keptCount++] = from;
      }
      if ((a >= 0) != (b >= 0)) {
        kept[keptCount++] = glm::mix(from, to, a / (a - b));
      }
    }
    corners = kept;
    count = keptCount;
  }
  double doubled = 0;
  for (size_t c = 0; c < count; ++c) {
    const Vec2 from = corners[c];
    const Vec2 to = corners[(c + 1) % count];
    doubled += static_cast<double>(from.x) * to.y - static_cast<double>(to.x) * from.y;
  }
  return std::abs(doubled) / 2;
}

// Of the shape that holds the triangle from vertex `i` on, the share that lies within its picture's
// opaque middle, told by its picture's coordinates, when it is drawn without a see-through colour.
double OpaqueShare(const DrawList::Batch& batch, size_t i) {
  const auto shape = std::ranges::find_if(batch.shapes, [&](const DrawList::Shape& s) {
    return s.first <= i && i < s.first + s.count;
  });
  if (shape == batch.shapes.end() || shape->core == nullptr) {
    return 0;
  }
  const std::span<const DeviceVertex> vertices =
      std::span(batch.vertices).subspan(shape->first, shape->count);
  if (!std::ranges::all_of(vertices, [](const DeviceVertex& v) { return v.color.a == 255; })) {
    return 0;
  }
  Vec2 low = vertices[0].uv;
  Vec2 high = low;
  for (const DeviceVertex& vertex : vertices) {
    low = glm::min(low, vertex.uv);
    high = glm::max(high, vertex.uv);
  }
  const Rect& core = *shape->core;
  const Vec2 inLow = glm::max(low, core.Min());
  const Vec2 inHigh = glm::max(inLow, glm::min(high, core.Max()));
  const Vec2 size = high - low;
  return size.x > 0 && size.y > 0
             ? static_cast<double>((inHigh.x - inLow.x) * (inHigh.y - inLow.y) / (size.x * size.y))
             : 0;
}

// Where a place within a batch begins among its vertices.
size_t VertexAt(const DrawList::Batch& batch, size_t shape) {
  return shape < batch.shapes.size() ? batch.shapes[shape].first : batch.vertices.size();
}

// The rectangles over which a soft batch's layer is laid on a viewport of whole pixels (left,
// bottom, right and top, in the target's pixels): the cells that its shapes reach, with what
// filtering spreads them by, as runs along each row, which never overlap.
std::vector<glm::ivec4> SoftRuns(const DrawList::Batch& batch, glm::ivec4 view) {
  const glm::ivec2 cells = (glm::ivec2(view.z, view.w) + kSoftCell - 1) / kSoftCell;
  const auto at = [&](int x, int y) {
    return (static_cast<size_t>(y) * static_cast<size_t>(cells.x)) + static_cast<size_t>(x);
  };
  std::vector<bool> reached(at(0, cells.y));
  const Vec4 size(view.z, view.w, view.z, view.w);
  const Vec4 spread(-kSoftSpread, -kSoftSpread, kSoftSpread, kSoftSpread);
  for (const Vec4& footprint : batch.footprints) {
    const Vec4 pixels = ((glm::clamp(footprint, Vec4(-1), Vec4(1)) + 1.0f) / 2.0f * size) + spread;
    const glm::ivec4 span =
        glm::clamp(glm::ivec4(glm::floor(pixels / static_cast<float>(kSoftCell))), glm::ivec4(0),
                   glm::ivec4(cells - 1, cells - 1));
    for (int y = span.y; y <= span.w; ++y) {
      for (int x = span.x; x <= span.z; ++x) {
        reached[at(x, y)] = true;
      }
    }
  }
  std::vector<glm::ivec4> runs;
  for (int y = 0; y < cells.y; ++y) {
    for (int x = 0; x < cells.x;) {
      if (!reached[at(x, y)]) {
        ++x;
        continue;
      }
      const int from = x;
      while (x < cells.x && reached[at(x, y)]) {
        ++x;
      }
      const glm::ivec4 run = glm::min(glm::ivec4(from, y, x, y + 1) * kSoftCell,
                                      glm::ivec4(view.z, view.w, view.z, view.w));
      runs.push_back(run + glm::ivec4(view.x, view.y, view.x, view.y));
    }
  }
  return runs;
}

// Laying the layer over the target costs as much as filling its area once, so it pays only where
// the shapes overlap, as a wave's glows, rings and beams do.
bool PaysToSoften(const DrawList::Batch& batch, std::span<const glm::ivec4> runs,
                  const Rect& viewport) {
  double runsArea = 0;
  for (const glm::ivec4& run : runs) {
    runsArea += static_cast<double>(run.z - run.x) * (run.w - run.y);
  }
  double shapesArea = 0;
  for (size_t i = 0; i + 2 < batch.vertices.size(); i += 3) {
    const std::span<const DeviceVertex> triangle = std::span(batch.vertices).subspan(i, 3);
    if (std::ranges::any_of(triangle, [](const DeviceVertex& v) { return v.position.w <= 0; })) {
      return false;
    }
    shapesArea += PixelsWithin(triangle, viewport, viewport);
  }
  return shapesArea >= runsArea * kSoftOverlap;
}

// The triangles that lay a layer of half the target's resolution over the runs.
std::vector<DeviceVertex> LaidOver(std::span<const glm::ivec4> runs, glm::ivec4 view,
                                   Vec2 layerSize) {
  const auto corner = [&](int x, int y) {
    const Vec2 at(x, y);
    const Vec2 inView = (at - Vec2(view.x, view.y)) / Vec2(view.z, view.w) * 2.0f - 1.0f;
    return DeviceVertex{{inView, 0, 1}, at / 2.0f / layerSize, kWhite};
  };
  std::vector<DeviceVertex> laid;
  laid.reserve(runs.size() * 6);
  for (const glm::ivec4& run : runs) {
    const DeviceVertex a = corner(run.x, run.y);
    const DeviceVertex b = corner(run.z, run.y);
    const DeviceVertex c = corner(run.z, run.w);
    const DeviceVertex d = corner(run.x, run.w);
    laid.insert(laid.end(), {a, b, c, a, c, d});
  }
  return laid;
}

}  // namespace

void Device::PrepareWindow() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
}

std::shared_ptr<Device> Device::Open(SDL_Window* window) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    throw Error("OpenGL ES 3 is not available: {}", SDL_GetError());
  }
  return std::shared_ptr<Device>(new Device(context));
}

Device& Device::Get() {
  if (openDevice == nullptr) {
    // Opening it and compiling its shaders is slow, so it serves every world of the process. It is
    // never closed, because the driver may be gone by the time that statics are destroyed.
    static const auto& offScreen = *new std::shared_ptr<Device>(OpenOffScreen());
    return *offScreen;
  }
  return *openDevice;
}

Device::Device(void* context) : context_(context) {
  openDevice = this;
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  DescribeAttribute(0, 4, GL_FLOAT, offsetof(DeviceVertex, position));
  DescribeAttribute(1, 2, GL_FLOAT, offsetof(DeviceVertex, uv));
  DescribeAttribute(2, 4, GL_UNSIGNED_BYTE, offsetof(DeviceVertex, color));
  DescribeAttribute(3, 4, GL_FLOAT, offsetof(DeviceVertex, reach));
  DescribeAttribute(4, 4, GL_FLOAT, offsetof(DeviceVertex, bounds));
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_DITHER);
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view name = renderer != nullptr ? renderer : "";
  clearsNewTextures_ = name.find("llvmpipe") != std::string_view::npos ||
                       name.find("softpipe") != std::string_view::npos;
}

Device::~Device() {
  openDevice = nullptr;
  SDL_GL_DeleteContext(context_);
}

void Device::Use(Shader shader, Vec4 parameters) {
  static constexpr std::array kSources = {shaders::kTint,  shaders::kGrey,    shaders::kSilhouette,
                                          shaders::kSolid, shaders::kOutline, shaders::kBlur,
                                          shaders::kTone};
  const auto index = static_cast<size_t>(shader);
  if (programs_[index] == 0) {
    programs_[index] = shader == Shader::Outline ? Link(kSources[index], shaders::kOutlineVertex)
                                                 : Link(kSources[index]);
  }
  glUseProgram(programs_[index]);
  if (shader == Shader::Blur || shader == Shader::Tone) {
    glUniform4fv(glGetUniformLocation(programs_[index], "parameters"), 1, &parameters.x);
  }
}

void Device::UseFor(const DrawList::Batch& batch) {
  Surface& source = batch.state.texture->OnDevice();
  source.BindAsSource();
  const bool blends = !IsOpaque(batch);
  blends ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
  Use(batch.state.shader);
  if (source.Format() == PixelFormat::Colour &&
      batch.state.texture->Filter() != TextureFilter::Point) {
    drawnWith_.set(DrawnWith(batch.state.shader, source.Width(), source.Height(), blends));
  }
}

void Device::DrawTriangles(std::span<const DeviceVertex> vertices) {
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(),
               GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++drawCalls_;
}

void Device::Clear(Surface& target, const Rect& area, Color color) {
  target.BindAsTarget();
  glm::ivec4 pixels = Snap(area);
  if (limit_) {
    pixels = Overlap(pixels, Snap(*limit_));
  }
  glScissor(pixels.x, pixels.y, pixels.z, pixels.w);
  glEnable(GL_SCISSOR_TEST);
  ClearTo(color);
  glDisable(GL_SCISSOR_TEST);
}

void Device::Draw(Surface& target, const Rect& viewport, const DrawList& list, DrawList::Place from,
                  DrawList::Place to) {
  target.BindAsTarget();
  SetViewport(viewport);
  const std::optional<glm::ivec4> limit = limit_ ? std::optional(Snap(*limit_)) : std::nullopt;
  const std::span<const DrawList::Batch> batches =
      list.Batches().first(std::min(to.shape > 0 ? to.batch + 1 : to.batch, list.Batches().size()));
  const size_t cover = LastCover(list).value_or(0);
  if (cover > from.batch) {
    from = {cover, 0};
  }
  const size_t first = from.batch;
  std::optional<OpenRows> open = RowsLeftOpen(list);
  if (open && open->hider <= first) {
    open.reset();
  }
  std::optional<glm::ivec4> scissor =
      open ? std::optional(Overlap(RowsInPixels(*open, viewport), limit.value_or(Snap(viewport))))
           : limit;
  Scissor(scissor);
  // A batch that lies wholly outside the limit has nothing to draw.
  std::optional<Vec4> within;
  if (limit_) {
    const Vec2 low = (limit_->Min() - viewport.Min()) / viewport.Size() * 2.0f - 1.0f;
    const Vec2 high = (limit_->Max() - viewport.Min()) / viewport.Size() * 2.0f - 1.0f;
    within = Vec4(low, high);
  }
  const auto outside = [&](const DrawList::Batch& batch) {
    return within && std::ranges::none_of(batch.footprints, [&](const Vec4& footprint) {
             return footprint.x < within->z && within->x < footprint.z && footprint.y < within->w &&
                    within->y < footprint.w;
           });
  };
  bool hasDepth = false;
  for (size_t i = first; i < batches.size(); ++i) {
    const DrawList::Batch& batch = batches[i];
    if (open && i == open->hider) {
      Scissor(scissor = limit);
    }
    if (outside(batch)) {
      continue;
    }
    const bool solid = batch.state.shader == Shader::Solid;
    if (solid && !std::exchange(hasDepth, true)) {
      target.BeginDepth();
    }
    glDepthMask(solid);
    UseFor(batch);
    const size_t begin = i == from.batch ? VertexAt(batch, from.shape) : 0;
    const size_t end = i == to.batch ? VertexAt(batch, to.shape) : batch.vertices.size();
    const bool whole = begin == 0 && end == batch.vertices.size();
    if (batch.state.soft && whole && !hasDepth && DrawSoft(target, viewport, batch, scissor)) {
      continue;
    }
    if (whole || begin < end) {
      DrawTriangles(std::span(batch.vertices).subspan(begin, end - begin));
      if (countFill) {
        // The rows that the table leaves open, say, and not the whole backdrop beneath it.
        CountFill(batch, begin, end, viewport, 1, scissor);
      }
    }
  }
  if (hasDepth) {
    target.EndDepth();
  }
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
}

bool Device::DrawSoft(Surface& target, const Rect& viewport, const DrawList::Batch& batch,
                      const std::optional<glm::ivec4>& scissor) {
  const glm::ivec4 view = Snap(viewport);
  if (view.x % 2 != 0 || view.y % 2 != 0 || view.z % 2 != 0 || view.w % 2 != 0 ||
      batch.vertices.empty()) {
    return false;
  }
  const std::vector<glm::ivec4> runs = SoftRuns(batch, view);
  if (!PaysToSoften(batch, runs, viewport)) {
    return false;
  }
  glm::ivec4 bounds = runs.front();
  for (const glm::ivec4& run : runs) {
    bounds = {glm::min(glm::ivec2(bounds), glm::ivec2(run)),
              glm::max(glm::ivec2(bounds.z, bounds.w), glm::ivec2(run.z, run.w))};
  }
  if (scissor) {
    // Only what filtering reads for the pixels within it, whatever that is, is drawn.
    const glm::ivec4 within = {scissor->x - 4, scissor->y - 4, scissor->x + scissor->z + 4,
                               scissor->y + scissor->w + 4};
    bounds = {glm::max(glm::ivec2(bounds), glm::ivec2(within)),
              glm::min(glm::ivec2(bounds.z, bounds.w), glm::ivec2(within.z, within.w))};
    if (bounds.x >= bounds.z || bounds.y >= bounds.w) {
      return true;
    }
  }
  // The layer, half the target's size, drawn and cleared a pixel beyond what is read of it.
  Surface& layer = Scratch(6, (target.Width() + 1) / 2, (target.Height() + 1) / 2);
  const glm::ivec2 low = glm::max(glm::ivec2(bounds) / 2 - 1, glm::ivec2(0));
  const glm::ivec2 high =
      glm::min(glm::ivec2(bounds.z, bounds.w) / 2 + 1, glm::ivec2(layer.Width(), layer.Height()));
  layer.BindAsTarget();
  // Making the layer may have bound it in the place of the batch's picture.
  batch.state.texture->OnDevice().BindAsSource();
  glScissor(low.x, low.y, high.x - low.x, high.y - low.y);
  glEnable(GL_SCISSOR_TEST);
  ClearTo(Color::Clear());
  glViewport(view.x / 2, view.y / 2, view.z / 2, view.w / 2);
  glEnable(GL_BLEND);
  Use(batch.state.shader);
  DrawTriangles(batch.vertices);

  target.BindAsTarget();
  SetViewport(viewport);
  Scissor(scissor);
  layer.BindAsSource();
  Use(Shader::Tint);
  DrawTriangles(LaidOver(runs, view, {layer.Width(), layer.Height()}));
  if (countFill) {
    CountFill(batch, 0, batch.vertices.size(), viewport, 0.25);
    for (const glm::ivec4& run : runs) {
      const glm::ivec4 shown =
          Overlap({run.x, run.y, run.z - run.x, run.w - run.y}, scissor.value_or(view));
      fill_[kBlended] += static_cast<double>(shown.z) * shown.w;
    }
  }
  return true;
}

void Device::CountFill(const DrawList::Batch& batch, size_t begin, size_t end, const Rect& viewport,
                       double share, std::optional<glm::ivec4> scissor) {
  Rect area = viewport;
  const auto within = [&area](Vec2 min, Vec2 max) {
    const Vec2 low = glm::max(area.Min(), min);
    const Vec2 high = glm::max(low, glm::min(area.Max(), max));
    area = {low.x, low.y, high.x - low.x, high.y - low.y};
  };
  if (limit_) {
    within(limit_->Min(), limit_->Max());
  }
  if (scissor) {
    within(Vec2(scissor->x, scissor->y), Vec2(scissor->x + scissor->z, scissor->y + scissor->w));
  }
  const Fill kind = FillOf(batch);
  for (size_t i = begin; i + 2 < end; i += 3) {
    const std::span<const DeviceVertex> triangle = std::span(batch.vertices).subspan(i, 3);
    if (std::ranges::any_of(triangle, [](const DeviceVertex& v) { return v.position.w <= 0; })) {
      return;
    }
    const double pixels = PixelsWithin(triangle, viewport, area);
    const bool additive = kind == kBlended && std::ranges::all_of(triangle, [](const auto& v) {
                            return v.color.a == 0;
                          });
    if (share != 1) {
      fill_[kSoft] += pixels * share;
      continue;
    }
    fill_[additive ? kAdditive : kind] += pixels;
    if (kind == kBlended && !additive) {
      fill_[kBlendedCore] += pixels * OpaqueShare(batch, i);
    }
  }
}

void Device::Filter(Surface& source, Surface& target, Shader shader, Vec4 parameters) {
  target.BindAsTarget();
  source.BindAsSource();
  Use(shader, parameters);
  DrawTriangles(kCover);
}

void Device::Resample(Surface& source, Surface& target, const std::array<Vec2, 3>& uvs,
                      std::optional<Pixel> shade) {
  std::array<DeviceVertex, 3> cover = {kCover[0], kCover[1], kCover[2]};
  const bool shaded = shade && shade->a > 0;
  // Over the shade's own colour, the source shows by as much as the shade lets through: the
  // target is cleared to that colour, and the source, weakened so, blended over it.
  const auto through = static_cast<uint8_t>(shaded ? 255 - shade->a : 255);
  for (size_t corner = 0; corner < cover.size(); ++corner) {
    cover[corner].uv = uvs[corner];
    cover[corner].color = {through, through, through, through};
  }
  target.BindAsTarget();
  if (shaded) {
    const float alpha = static_cast<float>(shade->a);
    glDisable(GL_SCISSOR_TEST);
    ClearTo({std::min(1.0f, shade->r / alpha), std::min(1.0f, shade->g / alpha),
             std::min(1.0f, shade->b / alpha), 1});
    glEnable(GL_BLEND);
  }
  source.BindAsSource();
  Use(Shader::Tint);
  DrawTriangles(cover);
  glDisable(GL_BLEND);
}

void Device::Shift(Surface& source, Surface& target, glm::ivec2 by) {
  const glm::ivec2 size(target.Width(), target.Height());
  const glm::ivec2 low = glm::clamp(-by, glm::ivec2(0), size);
  const glm::ivec2 high = glm::clamp(size - by, low, size);
  target.BindAsTarget();
  source.BindForReading();
  glBlitFramebuffer(low.x + by.x, low.y + by.y, high.x + by.x, high.y + by.y, low.x, low.y, high.x,
                    high.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Sampled at the middles of the source's pixels, the strips beyond show its edge pixels as they
  // are. They are drawn as shapes of their own, with what the filtered pass draws with: a blit that
  // stretches them, or a scissor, would cost the driver a program of its own.
  const std::array<glm::ivec4, 4> strips = {
      glm::ivec4(0, 0, low.x, size.y), glm::ivec4(high.x, 0, size.x, size.y),
      glm::ivec4(low.x, 0, high.x, low.y), glm::ivec4(low.x, high.y, high.x, size.y)};
  const Vec2 pixels(size);
  const auto corner = [&](int x, int y) {
    const Vec2 at(x, y);
    return DeviceVertex{{(at / pixels * 2.0f) - 1.0f, 0, 1}, (at + Vec2(by)) / pixels, kWhite};
  };
  std::vector<DeviceVertex> beyond;
  for (const glm::ivec4& strip : strips) {
    if (strip.x < strip.z && strip.y < strip.w) {
      const DeviceVertex a = corner(strip.x, strip.y);
      const DeviceVertex b = corner(strip.z, strip.y);
      const DeviceVertex c = corner(strip.z, strip.w);
      const DeviceVertex d = corner(strip.x, strip.w);
      beyond.insert(beyond.end(), {a, b, c, a, c, d});
    }
  }
  if (!beyond.empty()) {
    source.BindAsSource();
    Use(Shader::Tint);
    glDisable(GL_BLEND);
    DrawTriangles(beyond);
  }
}

Surface& Device::Scratch(size_t index, int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  std::unique_ptr<Surface>& surface = scratch_[index];
  if (!surface || surface->Width() != width || surface->Height() != height) {
    surface = std::make_unique<Surface>(width, height);
  }
  return *surface;
}

void Device::Blur(Surface& target, float radius) {
  // The work is done at a quarter of the size, reached in two halvings so that no pixel is missed.
  Surface& half = Scratch(0, target.Width() / 2, target.Height() / 2);
  Surface& quarter = Scratch(1, target.Width() / 4, target.Height() / 4);
  Surface& across = Scratch(2, quarter.Width(), quarter.Height());
  const Vec2 step = radius / 4 / Vec2(target.Width(), target.Height());
  Filter(target, half, Shader::Tint);
  Filter(half, quarter, Shader::Tint);
  Filter(quarter, across, Shader::Blur, {step.x, 0, 0, 0});
  Filter(across, quarter, Shader::Blur, {0, step.y, 0, 0});
  Filter(quarter, target, Shader::Tint);
}

void Device::Tone(Surface& target, Color added, float ratio) {
  Surface& copy = Scratch(3, target.Width(), target.Height());
  copy.CopyFrom(target, 0, 0);
  Filter(copy, target, Shader::Tone, {added.r, added.g, added.b, ratio});
}

void Device::Show(Surface& source, Surface* target, const Rect& area, Color surround) {
  const glm::ivec4 to = Snap(area);
  const auto bindTarget = [target] {
    if (target != nullptr) {
      target->BindAsTarget();
    } else {
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  };
  bindTarget();
  ClearTo(surround);
  if (to.x > 0) {
    // The bars of a wide window carry on the table, blurred and dimmed as if past the lamp's reach:
    // the screen shrunk to a few pixels in two steps, then stretched back over the whole window.
    Surface& quarter = Scratch(4, source.Width() / 4, source.Height() / 4);
    Surface& glow = Scratch(5, quarter.Width() / 8, quarter.Height() / 8);
    quarter.BindAsTarget();
    source.BindAsSource();
    Use(Shader::Tint);
    DrawTriangles(kCover);
    glow.BindAsTarget();
    quarter.BindAsSource();
    DrawTriangles(kDimCover);
    bindTarget();
    glow.BindForReading();
    const int width = to.x * 2 + to.z;
    const int height = width * glow.Height() / std::max(glow.Width(), 1);
    const int below = (to.w - height) / 2;
    glBlitFramebuffer(0, 0, glow.Width(), glow.Height(), 0, below, width, below + height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
  }
  source.BindForReading();
  const bool sameSize = to.z == source.Width() && to.w == source.Height();
  glBlitFramebuffer(0, 0, source.Width(), source.Height(), to.x, to.y, to.x + to.z, to.y + to.w,
                    GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
}

void Device::Finish() {
  glFinish();
}

namespace {

struct Preparation {
  Shader shader;
  bool blends;
};

// A figure's pieces, their shadows and outlines, and the opaque pictures of a battle.
constexpr std::array kPreparations = {
    Preparation{Shader::Tint, true}, Preparation{Shader::Silhouette, true},
    Preparation{Shader::Outline, true}, Preparation{Shader::Tint, false}};
// Both sides a power of two, only one or the other, and neither.
constexpr std::array kPictureKinds = {glm::ivec2(2, 2), glm::ivec2(2, 3), glm::ivec2(3, 2),
                                      glm::ivec2(3, 3)};

}  // namespace

size_t Device::DrawnWith(Shader shader, int width, int height, bool blends) {
  const size_t kind = (std::has_single_bit(static_cast<unsigned>(width)) ? 0 : 2) +
                      (std::has_single_bit(static_cast<unsigned>(height)) ? 0 : 1);
  return (static_cast<size_t>(shader) * kPictureKinds.size() + kind) * 2 + (blends ? 1 : 0);
}

bool Device::Prepare(double budgetMs) {
  constexpr size_t kAll = kPreparations.size() * kPictureKinds.size();
  if (prepared_ == kAll) {
    return true;
  }
  const auto started = std::chrono::steady_clock::now();
  if (preparedWith_.empty()) {
    preparedWith_.push_back(std::make_unique<Surface>(4, 4));
    for (const glm::ivec2 size : kPictureKinds) {
      preparedWith_.push_back(std::make_unique<Surface>(size.x, size.y));
    }
  }
  preparedWith_.front()->BindAsTarget();
  Scissor(std::nullopt);
  glDepthMask(GL_FALSE);
  // One pixel of the four by four target.
  const std::array<DeviceVertex, 3> pixel = {
      DeviceVertex{{-1, -1, 0, 1}, {0, 0}, kWhite},
      DeviceVertex{{-0.25f, -1, 0, 1}, {1, 0}, kWhite},
      DeviceVertex{{-1, -0.25f, 0, 1}, {0, 1}, kWhite},
  };
  while (prepared_ < kAll) {
    const Preparation& preparation = kPreparations[prepared_ / kPictureKinds.size()];
    Surface& picture = *preparedWith_[1 + prepared_ % kPictureKinds.size()];
    ++prepared_;
    // What the game has drawn with already, the driver has made.
    const size_t drawn =
        DrawnWith(preparation.shader, picture.Width(), picture.Height(), preparation.blends);
    if (drawnWith_.test(drawn)) {
      continue;
    }
    drawnWith_.set(drawn);
    picture.BindAsSource();
    preparation.blends ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    Use(preparation.shader);
    // Not counted among the frame's calls.
    glBufferData(GL_ARRAY_BUFFER, sizeof(pixel), pixel.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(pixel.size()));
    if (std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count() >= budgetMs) {
      break;
    }
  }
  glDisable(GL_BLEND);
  if (prepared_ == kAll) {
    preparedWith_.clear();
  }
  return prepared_ == kAll;
}

int Device::TakeDrawCalls() {
  return std::exchange(drawCalls_, 0);
}

}  // namespace orvalen::gl
