/*
 * Paints a scene's widgets through ImGui's background draw list and OpenGL. Init creates the ImGui
 * context, loads the fonts and starts the SDL and OpenGL backends; until it has succeeded, Draw
 * returns without painting. Each Draw collects the items from the UiSystem and paints them in list
 * order, so later items cover earlier ones. Within an item the order is shadow, lip, image, focus
 * ring, label, joystick. Outlines, shadows and font sizes are multiplied by the item's scale, and
 * its opacity goes into the alpha of each colour drawn.
 */
#include "engine/render/UiRenderer.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/Scene.hpp"
#include "engine/render/Window.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/OnScreenJoystick.hpp"
#include "engine/ui/UiSystem.hpp"

namespace engine {

namespace {

// Glyphs are rasterised at these sizes; a label uses the smallest that is
// at least its size (scaled down), so big titles on big screens stay sharp.
constexpr float kFontPixels[] = {32, 64, 128};

// The game's type (fonts-league-spartan: bold and geometric, readable small),
// then DejaVu (fonts-dejavu-core).
const char* const kFontFiles[] = {
    "/usr/share/fonts/opentype/league-spartan/LeagueSpartan-Bold.otf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

// Opacity multiplies alpha and leaves the colour alone: alpha 0.8 at opacity 0.5 gives 0.4.
ImU32 Colour(Vec4 c, float opacity) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * opacity, 0.0f, 1.0f)));
}

ImVec2 V(Vec2 v) { return ImVec2(v.x, v.y); }

// A zero vector comes back as zero instead of being divided by its length, which would give NaN.
Vec2 SafeDir(Vec2 v) {
  const float l = glm::length(v);
  return l > 0 ? v / l : Vec2(0, 0);
}

// The look of a button's background in its state.
Vec4 ButtonTint(Vec4 c, ButtonState state) {
  switch (state) {
    // Darkens the colour to 78 percent and keeps alpha, so a pressed button doesn't turn
    // see-through.
    case ButtonState::Pressed: return Vec4(Vec3(c) * 0.78f, c.w);
    case ButtonState::Disabled: {
      // Moves the colour 70 percent of the way to its own brightness and fades it. Pure red has
      // grey 0.3, so it becomes (0.51, 0.21, 0.21) at 55 percent of its alpha.
      const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
      return Vec4(glm::mix(Vec3(c), Vec3(grey), 0.7f), c.w * 0.55f);
    }
    case ButtonState::Normal: break;
  }
  return c;
}

// A named shape as rounded rects and circles in a unit box (centre 0, half
// size 1, y down), so that it can be drawn grown (its outline) and then
// filled.
struct Part {
  enum Kind { Box, Disc, Ring, Tri } kind;
  Vec2 a, b;        // box corners; a disc's or ring's centre and (radius, thickness); a triangle's
  Vec2 c{0, 0};     // third corner
  // In unit-box lengths like the corners; DrawParts scales it to pixels.
  float round = 0;  // box rounding
};

// The table is built on the first call and never changed, so the returned pointer stays valid.
// Names without parts give null, among them "Star", which FillShape draws itself, and "Card" and
// "Capsule", which are plain rounded rects.
const std::vector<Part>* ShapeParts(const std::string& picture) {
  using P = Part;
  static const std::map<std::string, std::vector<Part>, std::less<>> shapes = {
      {"Circle", {{P::Disc, {0, 0}, {1, 0}}}},
      {"Person",
       {{P::Disc, {0, -0.38f}, {0.36f, 0}}, {P::Box, {-0.62f, 0.08f}, {0.62f, 0.98f}, {}, 0.5f}}},
      {"Hand",
       {{P::Box, {-0.30f, -0.95f}, {-0.02f, 0.2f}, {}, 0.14f},
        {P::Box, {-0.02f, -0.34f}, {0.2f, 0.2f}, {}, 0.11f},
        {P::Box, {0.18f, -0.28f}, {0.38f, 0.2f}, {}, 0.1f},
        {P::Box, {0.36f, -0.18f}, {0.54f, 0.22f}, {}, 0.09f},
        {P::Box, {-0.62f, -0.02f}, {-0.18f, 0.26f}, {}, 0.14f},
        {P::Box, {-0.36f, -0.1f}, {0.54f, 0.68f}, {}, 0.26f},
        {P::Box, {-0.26f, 0.6f}, {0.44f, 0.98f}, {}, 0.06f}}},
      {"Pause",
       {{P::Box, {-0.55f, -0.7f}, {-0.15f, 0.7f}, {}, 0.12f},
        {P::Box, {0.15f, -0.7f}, {0.55f, 0.7f}, {}, 0.12f}}},
      {"Play", {{P::Tri, {-0.45f, -0.7f}, {0.75f, 0}, {-0.45f, 0.7f}}}},
      {"Home",
       {{P::Tri, {-0.95f, -0.05f}, {0, -0.9f}, {0.95f, -0.05f}},
        {P::Box, {-0.62f, -0.2f}, {0.62f, 0.85f}, {}, 0.08f}}},
      {"Shirt",
       {{P::Box, {-0.5f, -0.62f}, {0.5f, 0.9f}, {}, 0.1f},
        {P::Tri, {-0.5f, -0.62f}, {-0.98f, -0.1f}, {-0.5f, 0.12f}},
        {P::Tri, {0.5f, -0.62f}, {0.5f, 0.12f}, {0.98f, -0.1f}},
        {P::Box, {-0.98f, -0.28f}, {-0.66f, 0.0f}, {}, 0.06f},
        {P::Box, {0.66f, -0.28f}, {0.98f, 0.0f}, {}, 0.06f}}},
      {"Gift",
       {{P::Box, {-0.8f, -0.3f}, {0.8f, 0.0f}, {}, 0.06f},
        {P::Box, {-0.68f, 0.06f}, {0.68f, 0.9f}, {}, 0.06f},
        {P::Disc, {-0.26f, -0.52f}, {0.24f, 0}},
        {P::Disc, {0.26f, -0.52f}, {0.24f, 0}}}},
      {"Gear", {{P::Ring, {0, 0}, {0.52f, 0.34f}}}},
  };
  auto it = shapes.find(picture);
  return it == shapes.end() ? nullptr : &it->second;
}

// Draws the parts in the rect, grown by `grow` pixels.
void DrawParts(ImDrawList& dl, const std::vector<Part>& parts, const UiRect& r, ImU32 col,
               float grow) {
  const Vec2 c = r.center();
  // Half the shorter side, so a shape keeps its proportions and sits centred. In a 200 by 100 rect
  // k is 50, and the unit box covers the middle 100 pixels.
  const float k = 0.5f * std::min(r.size.x, r.size.y);
  auto at = [&](Vec2 p) { return ImVec2(c.x + p.x * k, c.y + p.y * k); };
  for (const Part& p : parts) {
    switch (p.kind) {
      case Part::Box:
        // The rounding grows along with the box, so the outline keeps an even width around the
        // corners.
        dl.AddRectFilled(ImVec2(at(p.a).x - grow, at(p.a).y - grow),
                         ImVec2(at(p.b).x + grow, at(p.b).y + grow), col, p.round * k + grow);
        break;
      case Part::Disc:
        dl.AddCircleFilled(at(p.a), p.b.x * k + grow, col, 40);
        break;
      // The stroke is centred on its radius, so moving both edges by `grow` takes twice that in
      // thickness. For "Gear" the ungrown band runs from 0.35k to 0.69k.
      case Part::Ring: {
        // A gear: a thick ring with eight teeth.
        dl.AddCircle(at(p.a), p.b.x * k, col, 40, p.b.y * k + 2 * grow);
        constexpr float kPi = 3.14159265f;
        for (int t = 0; t < 8; ++t) {
          const float a = float(t) * kPi / 4;
          const Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
          // The teeth start at 0.5k, inside the ring's band, so no gap shows between them and the
          // ring. They grow outwards and sideways only.
          const float w = 0.16f * k + grow, r0 = 0.5f * k, r1 = 0.98f * k + grow;
          // Teeth are placed around the rect's centre, not p.a, so a Ring part has to sit at (0,
          // 0) for the two to line up.
          const Vec2 o = c;
          dl.AddQuadFilled(V(o + d * r0 - n * w), V(o + d * r1 - n * w), V(o + d * r1 + n * w),
                           V(o + d * r0 + n * w), col);
        }
        break;
      }
      case Part::Tri: {
        // Corners are pushed away from the centroid. A corner must travel further than the edges:
        // in an equilateral triangle a push of 1.6 grow moves each edge out by only 0.8 grow.
        const Vec2 m = (p.a + p.b + p.c) / 3.0f;
        auto out = [&](Vec2 v) {
          const ImVec2 q = at(v);
          const Vec2 d = SafeDir(Vec2(q.x, q.y) - Vec2(at(m).x, at(m).y));
          return ImVec2(q.x + d.x * grow * 1.6f, q.y + d.y * grow * 1.6f);
        };
        dl.AddTriangleFilled(out(p.a), out(p.b), out(p.c), col);
        break;
      }
    }
  }
}

// The named shapes, with their outline; "Star" (five points) drawn as a fan.
bool FillShape(ImDrawList& dl, const UiRect& r, const Image& image, ImU32 col, ImU32 outline,
               float outlinePixels) {
  const std::string& picture = image.picture;
  if (picture == "Star") {
    const Vec2 c = r.center();
    const float radius = 0.5f * std::min(r.size.x, r.size.y);
    constexpr float kPi = 3.14159265f;
    auto star = [&](float grow, ImU32 colour) {
      // The notches grow less than the points. With radius 100 and grow 10, the points reach 110
      // and the notches 51.
      const float outer = radius + grow, inner = radius * 0.45f + grow * 0.6f;
      auto at = [&](float angle, float length) {
        // A star with a point at the top reaches a full radius up but only about 0.81 of it down,
        // so it is shifted down a little to look centred.
        return ImVec2(c.x + std::cos(angle) * length,
                      c.y + std::sin(angle) * length + radius * 0.06f);
      };
      // A fan without edge smoothing (smoothed neighbours leave seams), then
      // one smooth line around the rim.
      ImVec2 rim[10];
      // Starts straight up and steps by 36 degrees, with points at even k and notches at odd k.
      for (int k = 0; k < 10; ++k)
        rim[k] = at(-0.5f * kPi + float(k) * kPi / 5, k % 2 ? inner : outer);
      const ImDrawListFlags flags = dl.Flags;
      dl.Flags &= ~ImDrawListFlags_AntiAliasedFill;
      for (int k = 0; k < 10; ++k) dl.AddTriangleFilled(V(c), rim[k], rim[(k + 1) % 10], colour);
      // The same list takes all later widgets, so their smoothing has to be restored.
      dl.Flags = flags;
      dl.AddPolyline(rim, 10, colour, ImDrawFlags_Closed, 1.5f);
    };
    if (outlinePixels > 0) star(outlinePixels, outline);
    star(0, col);
    return true;
  }
  const std::vector<Part>* parts = ShapeParts(picture);
  // False tells FillImage to draw a rect instead.
  if (!parts) return false;
  // All parts are drawn grown before any is filled. Done part by part, the outline of one would
  // cut across the fill of its neighbour.
  if (outlinePixels > 0) DrawParts(dl, *parts, r, outline, outlinePixels);
  DrawParts(dl, *parts, r, col, 0);
  return true;
}

// Tries a named shape first, then a whole rect, then a partial fill. A named shape is therefore
// drawn whole whatever its fill amount, and a partly filled rect gets no outline.
void FillImage(ImDrawList& dl, const UiRect& r, const Image& image, Vec4 colour, float opacity,
               float rounding, float unit) {
  const ImU32 col = Colour(colour, opacity);
  const ImU32 outline = Colour(image.outlineColor, opacity);
  if (FillShape(dl, r, image, col, outline, image.outline * unit)) return;
  if (!image.filled || image.fillAmount() >= 1) {
    if (image.outline > 0) {
      const float g = image.outline * unit;
      dl.AddRectFilled(ImVec2(r.min.x - g, r.min.y - g), ImVec2(r.max().x + g, r.max().y + g),
                       outline, rounding + g);
    }
    dl.AddRectFilled(V(r.min), V(r.max()), col, rounding);
    return;
  }
  const float f = image.fillAmount();
  // Needed before the switch: the minimum width of the horizontal case would otherwise leave a
  // stub in an empty bar.
  if (f <= 0) return;
  switch (image.fillMethod) {
    // With width 200 and rounding 10, a fill of 0.05 would be 10 wide and is raised to 20. The
    // inner min keeps the result within the rect when the rect itself is narrower than that.
    case FillMethod::Horizontal: {
      // Never narrower than its rounding allows, so a bar's fill stays a pill.
      const float w = std::max(r.size.x * f, std::min(r.size.x, 2 * rounding));
      dl.AddRectFilled(V(r.min), ImVec2(r.min.x + w, r.max().y), col, rounding);
      break;
    }
    case FillMethod::Vertical:
      // y points down, so the fill rises from the bottom: at 0.25 in a rect 100 high it starts 75
      // below the top.
      dl.AddRectFilled(ImVec2(r.min.x, r.max().y - r.size.y * f), V(r.max()), col, rounding);
      break;
    case FillMethod::Radial: {
      // A pie clockwise from the top.
      const Vec2 c = r.center();
      const float radius = 0.5f * std::min(r.size.x, r.size.y);
      const float a0 = -0.5f * 3.14159265f;
      dl.PathLineTo(V(c));
      // A quarter fill ends pointing right. Segments follow the amount, 12 for a quarter and 48
      // for a full turn, but no fewer than 8, so thin slices stay round.
      dl.PathArcTo(V(c), radius, a0, a0 + 2 * 3.14159265f * f, std::max(8, int(48 * f)));
      dl.PathFillConvex(col);
      break;
    }
  }
}

// A soft shadow: stacked translucent rounded rects, widest first.
void DropShadow(ImDrawList& dl, const UiRect& r, float rounding, float offset, float opacity) {
  // The layers add up towards the middle. With offset 10 they spread 13.5, 9 and 4.5 pixels; at
  // full opacity the rim has alpha 0.1, and where all three overlap it is about 0.27.
  for (int i = 3; i >= 1; --i) {
    const float g = offset * 0.45f * float(i);
    dl.AddRectFilled(ImVec2(r.min.x - g, r.min.y - g + offset),
                     ImVec2(r.max().x + g, r.max().y + g + offset),
                     Colour(Vec4(0.02f, 0.04f, 0.12f, 0.1f), opacity), rounding + g);
  }
}

// The keyboard focus: a bright yellow ring with a dark edge just outside
// the rect, seen on light cards and dark shades alike.
void FocusRing(ImDrawList& dl, const UiRect& r, float rounding, float unit, float opacity) {
  // Strokes are centred on their path, so the yellow band lies 5.5 to 14.5 units outside the rect
  // and the dark one 2.5 to 17.5. Neither touches the widget, and 3 dark units show on each side
  // of the yellow.
  const float gap = 10 * unit, width = 9 * unit, edge = 3 * unit;
  const float round = std::max(rounding, 0.3f * std::min(r.size.x, r.size.y)) + gap;
  const ImVec2 a(r.min.x - gap, r.min.y - gap), b(r.max().x + gap, r.max().y + gap);
  dl.AddRect(a, b, Colour(Vec4(0.08f, 0.1f, 0.2f, 0.9f), opacity), round, 0, width + 2 * edge);
  dl.AddRect(a, b, Colour(Vec4(1.0f, 0.84f, 0.2f, 1), opacity), round, 0, width);
}

// Finds the text's top left corner, x in the first switch and y in the second; an alignment
// missing from a switch keeps the left or top edge. Text 80 wide in a rect from x 100 to 300
// starts at 160 when centred and at 220 when right-aligned.
Vec2 Align(TextAlignment a, const UiRect& r, Vec2 text) {
  float x = r.min.x, y = r.min.y;
  switch (a) {
    case TextAlignment::Top:
    case TextAlignment::Center:
    case TextAlignment::Bottom: x = r.center().x - text.x * 0.5f; break;
    case TextAlignment::TopRight:
    case TextAlignment::Right:
    case TextAlignment::BottomRight: x = r.max().x - text.x; break;
    default: break;
  }
  switch (a) {
    case TextAlignment::Left:
    case TextAlignment::Center:
    case TextAlignment::Right: y = r.center().y - text.y * 0.5f; break;
    case TextAlignment::BottomLeft:
    case TextAlignment::Bottom:
    case TextAlignment::BottomRight: y = r.max().y - text.y; break;
    default: break;
  }
  return Vec2(x, y);
}

void DrawLabel(ImDrawList& dl, ImFont& font, const Label& l, const UiRect& r, float unit,
               float opacity) {
  float size = std::max(1.0f, l.fontSize * unit);
  const char* text = l.text.c_str();
  // Text that is to fit the width is measured as unwrapped lines; other text wraps at the rect's
  // width.
  const float wrap = l.fitWidth ? FLT_MAX : r.size.x;
  ImVec2 extent = font.CalcTextSizeA(size, FLT_MAX, wrap, text);
  // Only ever shrinks: text 300 wide in a rect of 200 goes from size 48 to 32. It is then measured
  // again, since Align needs the final extent. The check for a positive width keeps the size from
  // dropping to zero.
  if (l.fitWidth && extent.x > r.size.x && r.size.x > 0) {
    size *= r.size.x / extent.x;
    extent = font.CalcTextSizeA(size, FLT_MAX, wrap, text);
  }
  // The type's line box sits a little high: centre its capitals instead.
  const Vec2 at = Align(l.alignment, r, Vec2(extent.x, extent.y)) + Vec2(0, size * 0.06f);
  // AddText takes 0 as no wrapping, which matches the unlimited width used for measuring. The two
  // must agree, or the text would break differently from the extent it was aligned by.
  const float wrapWidth = l.fitWidth ? 0.0f : r.size.x;
  if (l.outline > 0) {
    // Eight copies around the glyphs make the outline, one lower its shadow.
    const float o = l.outline * unit;
    const ImU32 edge = Colour(l.outlineColor, opacity);
    dl.AddText(&font, size, ImVec2(at.x, at.y + o * 1.8f), edge, text, nullptr, wrapWidth);
    for (int k = 0; k < 8; ++k) {
      const float a = float(k) * 3.14159265f / 4;
      dl.AddText(&font, size, ImVec2(at.x + std::cos(a) * o, at.y + std::sin(a) * o), edge, text,
                 nullptr, wrapWidth);
    }
  } else if (0.3f * l.color.x + 0.59f * l.color.y + 0.11f * l.color.z > 0.5f) {
    // A soft shadow keeps light text readable on bright floors.
    dl.AddText(&font, size, ImVec2(at.x + size * 0.04f, at.y + size * 0.05f),
               Colour(Vec4(0, 0, 0, 0.3f * l.color.w), opacity), text, nullptr, wrapWidth);
  }
  // Comes last, so the face covers the inner part of the outline or shadow copies.
  dl.AddText(&font, size, V(at), Colour(l.color, opacity), text, nullptr, wrapWidth);
}

}  // namespace

// Owns the ImGui context. The font pointers belong to that context's atlas and die with it, so
// they are never freed here.
struct UiRenderer::Impl {
  ImGuiContext* context = nullptr;
  std::vector<ImFont*> fontSizes;  // by kFontPixels; never empty after Init

  // Sizes run from small to large: 40 pixels picks the 64 font, and anything above 64 falls
  // through to the last one. With only the default font loaded, the loop doesn't run and that font
  // serves every size.
  ImFont& FontFor(float pixels) const {
    for (std::size_t i = 0; i + 1 < fontSizes.size(); ++i)
      if (kFontPixels[i] >= pixels) return *fontSizes[i];
    return *fontSizes.back();
  }
  std::string fontFile;
  // Set once both backends have started; Draw and the destructor go by it.
  bool backends = false;
  // Counts painted pieces, not items: an image with a text on it adds two.
  int drawn = 0;
  // Kept between draws so that its memory can be reused; Draw clears it before collecting.
  std::vector<UiDrawItem> items;

  // The context is null if Init was never called. Otherwise it is made current first, because the
  // backends act on the current one, and they shut down before it is destroyed. The OpenGL backend
  // frees GL objects, so the window's GL context must still exist at this point.
  ~Impl() {
    if (!context) return;
    ImGui::SetCurrentContext(context);
    if (backends) {
      ImGui_ImplOpenGL3_Shutdown();
      ImGui_ImplSDL2_Shutdown();
    }
    ImGui::DestroyContext(context);
  }
};

UiRenderer::UiRenderer() : impl_(std::make_unique<Impl>()) {}
UiRenderer::~UiRenderer() = default;

const std::string& UiRenderer::fontFile() const { return impl_->fontFile; }
int UiRenderer::widgetsDrawn() const { return impl_->drawn; }

bool UiRenderer::Init(Window& window, std::string* error) {
  Impl& m = *impl_;
  IMGUI_CHECKVERSION();
  m.context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // nothing of ImGui's own is saved
  io.LogFilename = nullptr;
  // Has to be chosen before the atlas is built, which happens after Init has added the fonts.
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  for (const char* file : kFontFiles) {
    std::error_code ec;
    // With an error code, a path that can't be checked counts as missing instead of throwing.
    if (!std::filesystem::exists(file, ec)) continue;
    for (float pixels : kFontPixels)
      if (ImFont* f = io.Fonts->AddFontFromFileTTF(file, pixels)) m.fontSizes.push_back(f);
    // A file is accepted only if every size loaded, since FontFor reads fontSizes by the indices
    // of kFontPixels. Otherwise the list is emptied and the next file is tried.
    if (m.fontSizes.size() == std::size(kFontPixels)) {
      m.fontFile = file;
      break;
    }
    m.fontSizes.clear();
  }
  if (m.fontSizes.empty()) {
    Log::Warn(
        "No interface font found (packages fonts-league-spartan, fonts-dejavu-core): using the "
        "default font");
    // One size has to serve all labels here, and fontFile stays empty to show that the default
    // font is in use.
    ImFontConfig config;
    config.SizePixels = 26;
    m.fontSizes = {io.Fonts->AddFontDefault(&config)};
  }
  if (!ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext()) ||
      !ImGui_ImplOpenGL3_Init("#version 330 core")) {
    if (error) *error = "the UI renderer cannot start";
    return false;
  }
  m.backends = true;
  return true;
}

void UiRenderer::Draw(Scene& scene, Vec2 screenSize, Vec2 pixelScale) {
  Impl& m = *impl_;
  // Reset before the early return, so the count is 0 when nothing can be drawn.
  m.drawn = 0;
  if (!m.backends) return;
  ImGui::SetCurrentContext(m.context);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
  // The SDL backend has just filled in its own sizes, so these must be set after its NewFrame and
  // before ImGui's.
  io.DisplaySize = V(screenSize);
  io.DisplayFramebufferScale = V(pixelScale);
  ImGui::NewFrame();
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();

  m.items.clear();
  if (UiSystem* ui = scene.FindSystem<UiSystem>()) ui->CollectDrawList(screenSize, m.items);
  for (const UiDrawItem& item : m.items) {
    const float opacity = item.opacity;
    if (opacity <= 0.001f) continue;
    const UiRect& r = item.rect;
    const float unit = item.scale;
    // Used for items without an image; an image replaces it below, and the focus ring follows
    // whichever value results.
    float rounding = std::min(r.size.x, r.size.y) * 0.3f;
    const bool pressed = item.button && item.buttonState == ButtonState::Pressed;
    if (item.image) {
      const Image& image = *item.image;
      Vec4 c = image.color;
      if (item.button) c = ButtonTint(c, item.buttonState);
      const std::string& picture = image.picture;
      // A card's corners are tighter, a capsule's ends round.
      const float corner = picture == "Card" ? 0.07f : picture == "Capsule" ? 0.5f : 0.22f;
      // An image without a name has square corners. In a 200 by 100 rect a "Card" gets 7, a
      // "Capsule" 50 and other names 22.
      rounding = picture.empty() ? 0.0f : std::min(r.size.x, r.size.y) * corner;
      // Shadow and lip are rects, so they are left out for shapes, behind which they would stick
      // out.
      const bool shape = picture == "Star" || ShapeParts(picture);
      if (image.shadow > 0 && !shape) DropShadow(dl, r, rounding, image.shadow * unit, opacity);
      // A pressed button sinks onto its lip.
      const float depth = image.depth * unit;
      UiRect shown = r;
      if (depth > 0 && !shape) {
        // The lip is the same rect in a darker tone, moved down by `depth`. The image drawn over
        // it leaves only a strip of that height visible.
        const Vec4 lip(Vec3(c) * 0.72f, c.w);
        dl.AddRectFilled(ImVec2(r.min.x, r.min.y + depth), ImVec2(r.max().x, r.max().y + depth),
                         Colour(lip, opacity), rounding);
        // Only the corner moves and the size stays, so the whole face sinks. With depth 10 it
        // drops by 7 and leaves 3 of the lip showing.
        if (pressed) shown.min.y += depth * 0.7f;
      } else if (pressed) {
        // With no lip to sink onto, the image shrinks about its centre instead, by 3 percent on
        // each side.
        shown = UiRect{r.min + r.size * 0.03f, r.size * 0.94f};
      }
      FillImage(dl, shown, image, c, opacity, rounding, unit);
      ++m.drawn;
    } else if (item.button) {
      // A button with no picture of its own.
      const Vec4 c = ButtonTint(Vec4(0.98f, 0.78f, 0.2f, 1), item.buttonState);
      dl.AddRectFilled(V(r.min), V(r.max()), Colour(c, opacity), rounding);
      ++m.drawn;
    }
    // Uses the item's full rect rather than `shown`, so the ring stays still while the button is
    // pressed.
    if (item.focused) FocusRing(dl, r, rounding, unit, opacity);
    if (item.label && !item.label->text.empty()) {
      // The font is picked for the size before any shrinking to fit, so shrinking only scales its
      // glyphs down further.
      DrawLabel(dl, m.FontFor(item.label->fontSize * unit), *item.label,
                pressed ? UiRect{r.min + Vec2(0, 4 * unit), r.size} : r, unit, opacity);
      ++m.drawn;
    }
    if (item.joystick && item.joystick->stickVisible()) {
      const OnScreenJoystick& j = *item.joystick;
      // The joystick is drawn around its own centres, not in the item's rect. A radius of 100
      // gives a rim 4 wide and a handle of radius 42; on small sticks the rim stays at least 2
      // wide.
      const float radius = j.radiusPixels();
      dl.AddCircleFilled(V(j.baseCenter()), radius, Colour(Vec4(1, 1, 1, 0.18f), opacity), 48);
      dl.AddCircle(V(j.baseCenter()), radius, Colour(Vec4(1, 1, 1, 0.55f), opacity), 48, std::max(2.0f, radius * 0.04f));
      dl.AddCircleFilled(V(j.handleCenter()), radius * 0.42f, Colour(Vec4(1, 1, 1, 0.85f), opacity), 32);
      ++m.drawn;
    }
  }
  // Closes the frame begun by NewFrame. The two must pair up, so the loop above may skip items but
  // must not return.
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
