#include "platform/ui/Gui.h"

#include <cmath>

#include "platform/core/Engine.h"

namespace kd {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

struct GuiState {
    std::vector<GuiCommand> commands;
    GuiMatrix matrix;
    const Engine* engine = nullptr;  // whose frame the list belongs to
    std::uint64_t frame = 0;
};

GuiState& st() {
    static GuiState s;
    return s;
}

}  // namespace

Color Gui::color{1, 1, 1, 1};

GuiMatrix GuiMatrix::rotation(float degrees) {
    float r = degrees * kDegToRad;
    float cs = std::cos(r), sn = std::sin(r);
    // With y pointing down, this turns +x towards +y: clockwise as seen on screen.
    return {cs, sn, -sn, cs, 0, 0};
}

GuiMatrix GuiMatrix::rotationAbout(float degrees, Vec2 pivot) {
    return translation(pivot) * rotation(degrees) * translation({-pivot.x, -pivot.y});
}

GuiMatrix GuiMatrix::operator*(const GuiMatrix& o) const {
    GuiMatrix m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

GuiMatrix GuiMatrix::inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.0f / det;
    GuiMatrix m;
    m.a = d * id;
    m.b = -b * id;
    m.c = -c * id;
    m.d = a * id;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
}

float GuiMatrix::rotationDegrees() const { return std::atan2(b, a) / kDegToRad; }

void Gui::beginFrame() {
    GuiState& s = st();
    s.commands.clear();
    s.matrix = GuiMatrix::identity();
    color = Color{1, 1, 1, 1};
    if (Engine* e = Engine::currentOrNull()) {
        s.engine = e;
        s.frame = e->clock().frameCount;
    }
}

void Gui::sync() {
    // Each frame of an engine starts the list afresh from its Input phase. The first time an
    // engine is seen (or a frame went by without that hook) the list is emptied here instead;
    // `color` is left alone then, as the caller may have set it for this very call.
    GuiState& s = st();
    Engine* e = Engine::currentOrNull();
    if (!e) return;
    std::uint64_t f = e->clock().frameCount;
    if (e == s.engine && f == s.frame) return;
    s.engine = e;
    s.frame = f;
    s.commands.clear();
    s.matrix = GuiMatrix::identity();
    e->addFrameHook(FramePhase::Input, [] { Gui::beginFrame(); });
}

void Gui::drawTexture(Rect guiRect, const TextureRef& texture) {
    drawTexture(guiRect, texture, Rect{0, 0, 1, 1});
}

void Gui::drawTexture(Rect guiRect, const TextureRef& texture, Rect uv) {
    sync();
    GuiCommand c;
    c.kind = GuiCommandKind::Texture;
    c.rect = guiRect;
    c.matrix = st().matrix;
    c.color = color;
    c.texture = texture;
    c.uv = uv;
    st().commands.push_back(std::move(c));
}

void Gui::box(Rect guiRect, float cornerRadius) {
    sync();
    GuiCommand c;
    c.kind = GuiCommandKind::Box;
    c.rect = guiRect;
    c.matrix = st().matrix;
    c.color = color;
    c.cornerRadius = cornerRadius < 0 ? 0 : cornerRadius;
    st().commands.push_back(std::move(c));
}

void Gui::label(Rect guiRect, std::string_view text, float fontSize, bool bold, TextAlign align) {
    sync();
    if (text.empty() || fontSize <= 0) return;
    GuiCommand c;
    c.kind = GuiCommandKind::Label;
    c.rect = guiRect;
    c.matrix = st().matrix;
    c.color = color;
    c.text = std::string(text);
    c.fontSize = fontSize;
    c.bold = bold;
    c.align = align;
    st().commands.push_back(std::move(c));
}

const GuiMatrix& Gui::matrix() {
    sync();
    return st().matrix;
}

void Gui::setMatrix(const GuiMatrix& m) {
    sync();
    st().matrix = m;
}

void Gui::rotateAroundPivot(float degrees, Vec2 pivotGui) {
    sync();
    st().matrix = GuiMatrix::rotationAbout(degrees, pivotGui) * st().matrix;
}

const std::vector<GuiCommand>& Gui::commands() {
    sync();
    return st().commands;
}

}  // namespace kd
