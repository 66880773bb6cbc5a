#include "engine/render/UiRenderer.hpp"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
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

constexpr float kFontPixels = 48;  // glyphs are rasterised once at this size and scaled

const char* const kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};

ImU32 Colour(Vec4 c, float opacity) {
  return ImGui::ColorConvertFloat4ToU32(ImVec4(c.x, c.y, c.z, std::clamp(c.w * opacity, 0.0f, 1.0f)));
}

ImVec2 V(Vec2 v) { return ImVec2(v.x, v.y); }

// The look of a button's background in its state.
Vec4 ButtonTint(Vec4 c, ButtonState state) {
  switch (state) {
    case ButtonState::Pressed: return Vec4(Vec3(c) * 0.78f, c.w);
    case ButtonState::Disabled: {
      const float grey = 0.3f * c.x + 0.59f * c.y + 0.11f * c.z;
      return Vec4(glm::mix(Vec3(c), Vec3(grey), 0.7f), c.w * 0.55f);
    }
    case ButtonState::Normal: break;
  }
  return c;
}

// The named shapes: "Circle", "Star" (five points) and "Person" (a head
// over rounded shoulders), centred in the rect. False for other names.
bool FillShape(ImDrawList& dl, const UiRect& r, const std::string& picture, ImU32 col) {
  const Vec2 c = r.center();
  const float radius = 0.5f * std::min(r.size.x, r.size.y);
  if (picture == "Circle") {
    dl.AddCircleFilled(V(c), radius, col, 48);
    return true;
  }
  if (picture == "Star") {
    // A fan of triangles from the centre: each point and its two inner corners.
    constexpr float kPi = 3.14159265f;
    const float inner = radius * 0.45f;
    auto at = [&](float angle, float length) {
      return ImVec2(c.x + std::cos(angle) * length, c.y + std::sin(angle) * length + radius * 0.06f);
    };
    for (int k = 0; k < 5; ++k) {
      const float a = -0.5f * kPi + float(k) * 2 * kPi / 5;
      const float step = kPi / 5;
      dl.AddTriangleFilled(V(c), at(a - step, inner), at(a, radius), col);
      dl.AddTriangleFilled(V(c), at(a, radius), at(a + step, inner), col);
    }
    return true;
  }
  if (picture == "Person") {
    const float head = radius * 0.36f;
    dl.AddCircleFilled(ImVec2(c.x, c.y - radius * 0.38f), head, col, 32);
    dl.AddRectFilled(ImVec2(c.x - radius * 0.62f, c.y + radius * 0.08f),
                     ImVec2(c.x + radius * 0.62f, c.y + radius * 0.98f), col, radius * 0.5f,
                     ImDrawFlags_RoundCornersTop);
    return true;
  }
  return false;
}

void FillImage(ImDrawList& dl, const UiRect& r, const Image& image, Vec4 colour, float opacity, float rounding) {
  const ImU32 col = Colour(colour, opacity);
  if (FillShape(dl, r, image.picture, col)) return;
  if (!image.filled || image.fillAmount() >= 1) {
    dl.AddRectFilled(V(r.min), V(r.max()), col, rounding);
    return;
  }
  const float f = image.fillAmount();
  if (f <= 0) return;
  switch (image.fillMethod) {
    case FillMethod::Horizontal:
      dl.AddRectFilled(V(r.min), ImVec2(r.min.x + r.size.x * f, r.max().y), col, rounding);
      break;
    case FillMethod::Vertical:
      dl.AddRectFilled(ImVec2(r.min.x, r.max().y - r.size.y * f), V(r.max()), col, rounding);
      break;
    case FillMethod::Radial: {
      // A pie clockwise from the top.
      const Vec2 c = r.center();
      const float radius = 0.5f * std::min(r.size.x, r.size.y);
      const float a0 = -0.5f * 3.14159265f;
      dl.PathLineTo(V(c));
      dl.PathArcTo(V(c), radius, a0, a0 + 2 * 3.14159265f * f, std::max(8, int(48 * f)));
      dl.PathFillConvex(col);
      break;
    }
  }
}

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

}  // namespace

struct UiRenderer::Impl {
  ImGuiContext* context = nullptr;
  ImFont* font = nullptr;
  std::string fontFile;
  bool backends = false;
  int drawn = 0;
  std::vector<UiDrawItem> items;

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
  io.Fonts->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  for (const char* file : kFontFiles) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) continue;
    if ((m.font = io.Fonts->AddFontFromFileTTF(file, kFontPixels))) {
      m.fontFile = file;
      break;
    }
  }
  if (!m.font) {
    Log::Warn("DejaVu Sans not found (package fonts-dejavu-core): using the default font");
    ImFontConfig config;
    config.SizePixels = 26;
    m.font = io.Fonts->AddFontDefault(&config);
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
  m.drawn = 0;
  if (!m.backends) return;
  ImGui::SetCurrentContext(m.context);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGuiIO& io = ImGui::GetIO();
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
    if (item.image) {
      Vec4 c = item.image->color;
      if (item.button) c = ButtonTint(c, item.buttonState);
      UiRect shown = r;
      if (item.button && item.buttonState == ButtonState::Pressed) {
        shown = UiRect{r.min + r.size * 0.03f, r.size * 0.94f};
      }
      const std::string& picture = item.image->picture;
      const float corner = picture == "Card" ? 0.07f : 0.22f;  // a card's corners are tighter
      const float rounding = picture.empty() ? 0.0f : std::min(shown.size.x, shown.size.y) * corner;
      FillImage(dl, shown, *item.image, c, opacity, rounding);
      ++m.drawn;
    } else if (item.button) {
      // A button with no picture of its own.
      const Vec4 c = ButtonTint(Vec4(0.98f, 0.78f, 0.2f, 1), item.buttonState);
      dl.AddRectFilled(V(r.min), V(r.max()), Colour(c, opacity), std::min(r.size.x, r.size.y) * 0.3f);
      ++m.drawn;
    }
    if (item.label && !item.label->text.empty()) {
      const Label& l = *item.label;
      const float size = std::max(1.0f, l.fontSize * unit);
      const char* text = l.text.c_str();
      const ImVec2 extent = m.font->CalcTextSizeA(size, FLT_MAX, r.size.x, text);
      const Vec2 at = Align(l.alignment, r, Vec2(extent.x, extent.y));
      // A soft shadow keeps white text readable on bright floors.
      dl.AddText(m.font, size, ImVec2(at.x + size * 0.05f, at.y + size * 0.06f),
                 Colour(Vec4(0, 0, 0, 0.35f * l.color.w), opacity), text, nullptr, r.size.x);
      dl.AddText(m.font, size, V(at), Colour(l.color, opacity), text, nullptr, r.size.x);
      ++m.drawn;
    }
    if (item.joystick && item.joystick->stickVisible()) {
      const OnScreenJoystick& j = *item.joystick;
      const float radius = j.radiusPixels();
      dl.AddCircleFilled(V(j.baseCenter()), radius, Colour(Vec4(1, 1, 1, 0.18f), opacity), 48);
      dl.AddCircle(V(j.baseCenter()), radius, Colour(Vec4(1, 1, 1, 0.55f), opacity), 48, std::max(2.0f, radius * 0.04f));
      dl.AddCircleFilled(V(j.handleCenter()), radius * 0.42f, Colour(Vec4(1, 1, 1, 0.85f), opacity), 32);
      ++m.drawn;
    }
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine
