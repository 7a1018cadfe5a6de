#include "platform/window/SceneRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Camera.h"
#include "platform/render/LensFlare.h"
#include "platform/render/Light.h"
#include "platform/render/Mat4.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScale.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/TextureLibrary.h"
#include "platform/window/GlTextures.h"
#include "platform/window/GlUtil.h"
#include "platform/window/ThumbnailRenderer.h"
#if __has_include("platform/ui/Font.h")
#include "platform/ui/Font.h"
#define KD_HAVE_FONT 1
#endif

// Sections: shaders · GPU meshes · frame gathering · quad batches · drawing a camera · entry points

namespace kd {

namespace {

constexpr int kMaxLights = 8;         // local lights considered per camera
constexpr int kMaxObjectLights = 4;   // of those, the ones lighting one object
// Depth is always cleared with the stencil: where the two share a buffer, clearing depth alone
// must keep the stencil bits, which software GL does pixel by pixel instead of as one fill.
constexpr GLbitfield kDepthClear = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
// A round shape is drawn with its coarsest version that strays from the true shape by at most
// this many pixels of the view (Mesh::lods), so a change of version cannot be seen.
constexpr float kLodPixels = 0.5f;
// A mesh whose bounding sphere is narrower than this many pixels is not drawn.
constexpr float kTinyPixels = 0.5f;

// ---- shaders -------------------------------------------------------------------------------------

// Lighting per vertex: sun, ambient, emission and point/spot lights in world space (engine axes).
const char* kMeshVertex = R"(
uniform mat4 uModel;
uniform mat3 uNormalMat;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform float uGloss;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform int uLightCount;
uniform vec4 uLightPos[4];
uniform vec4 uLightColor[4];
uniform vec4 uLightDir[4];
uniform vec4 uFog;
in vec3 aPos;
in vec3 aNormal;
in vec2 aUv;
out vec2 vUv;
out vec3 vLight;
out vec3 vShine;
out float vFog;
#ifdef REFLECT
out vec3 vNormal;  // world space, for the reflection worked out per pixel
out vec3 vToCam;
#endif
uniform vec3 uFogColor;
void main() {
    vec4 wp = uModel * vec4(aPos, 1.0);
    gl_Position = uViewProj * wp;
    vUv = aUv;
    vec3 toCam = uCamPos - wp.xyz;
    float dist = length(toCam);
#ifdef REFLECT
    vNormal = uNormalMat * aNormal;
    vToCam = toCam;
#endif
    vLight = vec3(1.0);
    vShine = vec3(0.0);
#ifdef LIT
    {
        vec3 n = normalize(uNormalMat * aNormal);
        float nd = dot(n, uSunDir);
        vec3 light = uAmbient + uEmission + uSunColor * max(nd, 0.0);
#ifdef SPECULAR
        vec3 v = toCam / max(dist, 0.0001);
        float shin = exp2(uGloss * 9.0 + 2.0);
        vec3 shine = vec3(0.0);
        if (nd > 0.0) shine += uSunColor * pow(max(dot(n, normalize(uSunDir + v)), 0.0), shin);
        vShine = shine * uGloss;
#endif
        // The lights that reach this object (chosen per draw), diffuse only; shiny highlights
        // come from the sun, which keeps the vertex work small.
#if LIGHTS > 0
        for (int i = 0; i < LIGHTS; ++i) {
            if (i >= uLightCount) break;
            vec3 d = uLightPos[i].xyz - wp.xyz;
            float r = length(d);
            vec3 l = d / max(r, 0.0001);
            float fall = clamp(1.0 - r / uLightPos[i].w, 0.0, 1.0);
            fall *= fall;
            if (uLightColor[i].w > -1.5) {
                float c = dot(-l, uLightDir[i].xyz);
                fall *= smoothstep(uLightColor[i].w, uLightColor[i].w + uLightDir[i].w, c);
            }
            light += uLightColor[i].rgb * (max(dot(n, l), 0.0) * fall);
        }
#endif
        vLight = light;
    }
#endif
    if (uFog.x < 0.5) vFog = 1.0;
    else if (uFog.x < 1.5) vFog = clamp((uFog.z - dist) / max(uFog.z - uFog.y, 0.0001), 0.0, 1.0);
    else if (uFog.x < 2.5) vFog = exp(-uFog.w * dist);
    else vFog = exp(-(uFog.w * dist) * (uFog.w * dist));
    // Fog folded in here, so a pixel is one multiply-add: colour * vLight + vShine.
    vLight *= vFog;
    vShine = vShine * vFog + uFogColor * (1.0 - vFog);
}
)";

// REFLECT (materials with "_Reflect": paint, chrome, glass) adds per pixel a sharp highlight of
// the sun and the surroundings mirrored by the surface: a sky over a ground looked up by the
// reflected direction, weighted by a clear coat's Fresnel term (the material's reflection head-on,
// rising to nearly all of it at grazing angles). Glass grows more opaque where it mirrors more.
const char* kMeshFragment = R"(
uniform sampler2D uTex;
uniform vec4 uColor;
uniform int uAdditive;
in vec2 vUv;
in vec3 vLight;
in vec3 vShine;
in float vFog;
#ifdef REFLECT
uniform float uReflect;
uniform float uGloss;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uSkyTop;
uniform vec3 uSkyHorizon;
uniform vec3 uSkyGround;
in vec3 vNormal;
in vec3 vToCam;
#endif
out vec4 fragColor;
void main() {
#ifdef PLAIN
    vec4 c = uColor;  // untextured: no texture fetch, the dearest part of a pixel here
#else
    vec4 c = texture(uTex, vUv) * uColor;
#endif
    if (uAdditive == 1) {
        fragColor = vec4(c.rgb * (2.0 * c.a * vFog), 1.0);
        return;
    }
#ifdef REFLECT
    vec3 n = normalize(vNormal);
    vec3 v = normalize(vToCam);
    float nv = dot(n, v);
    if (nv < 0.0) {  // seen from behind (a two-sided pane): the side facing the camera mirrors
        n = -n;
        nv = -nv;
    }
    vec3 r = 2.0 * nv * n - v;
    float up = r.y;
    vec3 env = up >= 0.0 ? mix(uSkyHorizon, uSkyTop, sqrt(up)) : mix(uSkyHorizon, uSkyGround, min(-up * 6.0, 1.0));
    float k = 1.0 - nv;
    float k2 = k * k;
    float f = uReflect + (0.85 - uReflect) * max(k2 * k2 * k, 0.0);
    float shin = exp2(uGloss * 10.0 + 2.0);
    vec3 glint = uSunColor * (pow(max(dot(r, uSunDir), 0.0), shin) * uGloss * 3.0);
    vec3 mirrored = (env * f + glint) * vFog;
#ifdef BLENDED
    // What lies behind shows through (1 - a) of what the pane does not mirror.
    float a = 1.0 - (1.0 - c.a) * (1.0 - f);
    fragColor = vec4((c.rgb * vLight * (c.a * (1.0 - f)) + vShine * c.a + mirrored) / max(a, 0.001), a);
#else
    fragColor = vec4(c.rgb * vLight * (1.0 - f) + vShine + mirrored, c.a);
#endif
#else
    fragColor = vec4(c.rgb * vLight + vShine, c.a);
#endif
}
)";

// Quads with a colour per vertex: sprites, texts, shadows (world space) and flares (clip space).
const char* kQuadVertex = R"(
uniform mat4 uViewProj;
in vec3 aPos;
in vec2 aUv;
in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    gl_Position = uViewProj * vec4(aPos, 1.0);
    vUv = aUv;
    vColor = aColor;
}
)";

const char* kQuadFragment = R"(
uniform sampler2D uTex;
uniform int uAdditive;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = texture(uTex, vUv) * vColor;
    if (uAdditive == 1) fragColor = vec4(c.rgb * c.a, 1.0);
    else fragColor = c;
}
)";

// The scaled view stretched over the screen: two triangles making the screen's rectangle, the
// picture sampled with linear filtering and copied as it is. Drawn rather than blitted, and kept
// this plain, because software GL has a fast path for exactly such a textured rectangle, while
// its blit goes through a slow general one.
const char* kStretchVertex = R"(
out vec2 vUv;
void main() {
    int i = gl_VertexID;
    vec2 p = vec2(i == 1 || i == 2 || i == 4 ? 1.0 : -1.0, i == 2 || i == 4 || i == 5 ? 1.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* kStretchFragment = R"(
uniform sampler2D uTex;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = texture(uTex, vUv);
}
)";

// The same stretch smoothing the view's jagged edges on the way (fast approximate antialiasing):
// four taps half a view pixel out on the diagonals find how much the brightness changes around
// the pixel; where it hardly changes (flat colour, most of the picture) the pixel is copied as
// the plain stretch copies it. Across an edge, the picture is averaged along the edge's
// direction, two or four taps, the wider pair dropped when it reaches past the edge's colours.
const char* kStretchFxaaFragment = R"(
uniform sampler2D uTex;
uniform vec2 uTexel;  // one pixel of the view, in texture units
in vec2 vUv;
out vec4 fragColor;
void main() {
    vec4 mid = texture(uTex, vUv);
    const vec3 toLuma = vec3(0.299, 0.587, 0.114);
    float lm = dot(mid.rgb, toLuma);
    float nw = dot(texture(uTex, vUv + vec2(-0.5, -0.5) * uTexel).rgb, toLuma);
    float ne = dot(texture(uTex, vUv + vec2(0.5, -0.5) * uTexel).rgb, toLuma);
    float sw = dot(texture(uTex, vUv + vec2(-0.5, 0.5) * uTexel).rgb, toLuma);
    float se = dot(texture(uTex, vUv + vec2(0.5, 0.5) * uTexel).rgb, toLuma);
    float lo = min(lm, min(min(nw, ne), min(sw, se)));
    float hi = max(lm, max(max(nw, ne), max(sw, se)));
    if (hi - lo < max(0.05, hi * 0.125)) {
        fragColor = mid;
        return;
    }
    vec2 dir = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
    float reduce = max((nw + ne + sw + se) * 0.03125, 1.0 / 128.0);
    float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * uTexel;
    vec3 a = 0.5 * (texture(uTex, vUv - dir * (1.0 / 6.0)).rgb + texture(uTex, vUv + dir * (1.0 / 6.0)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uTex, vUv - dir * 0.5).rgb + texture(uTex, vUv + dir * 0.5).rgb);
    float lb = dot(b, toLuma);
    fragColor = vec4(lb < lo || lb > hi ? a : b, mid.a);
}
)";

struct MeshProgram {
    unsigned id = 0;
    int model, normalMat, viewProj, camPos, gloss, emission, ambient, sunDir, sunColor, lightCount,
        lightPos, lightColor, lightDir, fog, tex, color, fogColor, additive, reflect, skyTop, skyHorizon, skyGround;
    std::uint64_t cameraSerial = 0;  // the camera whose shared uniforms it holds
    unsigned lightMask = ~0u;        // the lights uploaded to it for that camera
};

// Mesh shader variants, compiled when first needed: software GL runs the vertex shader on the
// calling thread, so a draw pays only for the lighting its object gets.
struct MeshVariant {
    bool textured = true;
    bool lit = true;
    bool specular = true;
    bool lights = false;  // any local light reaches the object (their count is a uniform)
    bool reflect = false;  // mirrors its surroundings, per pixel (lit materials with "_Reflect")
    bool blended = false;  // drawn over what is behind (reflecting glass only: its alpha rises)
    int key() const {
        return (textured ? 1 : 0) | (lit ? 2 : 0) | (specular ? 4 : 0) | (lights ? 8 : 0) | (reflect ? 16 : 0) |
               (reflect && blended ? 32 : 0);
    }
};

struct QuadProgram {
    unsigned id = 0;
    int viewProj, tex, additive;
};

// ---- GPU meshes -----------------------------------------------------------------------------------

struct GpuMesh {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = ~0ull;
    unsigned vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
    Vec3 center;     // bounds, object space
    float radius = 0;
};

struct QuadVertex {
    float x, y, z, u, v, r, g, b, a;
};

struct QuadBatch {
    unsigned texture = 0;
    bool additive = false;
    std::vector<QuadVertex> vertices;  // 4 per quad
};

struct State {
    bool failed = false;
    std::unordered_map<int, MeshProgram> programs;  // by MeshVariant::key()
    std::uint64_t cameraSerial = 0;
    QuadProgram quad;
    unsigned stretch = 0;  // program drawing the scaled view over the screen
    int stretchTex = -1;
    unsigned stretchFxaa = 0;  // the same, smoothing edges (0 when it does not compile)
    int stretchFxaaTex = -1, stretchFxaaTexel = -1;
    unsigned stretchVao = 0;  // no attributes: the corners come from gl_VertexID
    int screenAlpha = -1;     // whether the screen keeps alpha: -1 not asked yet
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    unsigned quadVao = 0, quadVbo = 0, quadIbo = 0;
    std::size_t quadCapacity = 0;  // quads the index buffer covers
    SceneRenderStats stats;
    std::uint64_t frame = 0;
    // Whether each flare's light was visible, per camera: an occlusion query per pair, read a
    // frame later so the drawing never waits for it.
    struct FlareSight {
        unsigned query = 0;
        bool pending = false;
        float visible = 1;  // eased 0..1
        bool seen = true;   // last result
        std::uint64_t usedFrame = 0;
    };
    // Keyed by the handle slot and generation of the flare and the camera, not their addresses:
    // a flare made after another was destroyed (a new scene's, a new car's) may take its address
    // and must not start from its fade and query.
    std::map<std::pair<std::uint64_t, std::uint64_t>, FlareSight> flareSights;
    // Cameras drawing into textures: on software GL they redraw every second frame and the
    // texture keeps the last picture in between (a mirror at half the frame rate looks the same).
    struct TargetDraw {
        unsigned framebuffer = 0;
        int width = 0, height = 0;
        std::uint64_t frame = 0;
        std::uint64_t load = 0;  // the engine's scene load: a new scene's camera may reuse an address
    };
    std::unordered_map<const Camera*, TargetDraw> targetDraws;
    // The smaller picture the screen's cameras draw into below a render scale of 1. Depth only,
    // no stencil: nothing draws with one, and a depth-only clear is a plain fill.
    struct ViewTarget : gl::ColorTarget {
        int width = 0, height = 0;
    } view;
};

float gRenderScale = RenderScale::kMax;
bool gAntialias = false;

std::unique_ptr<State>& state() {
    static std::unique_ptr<State> s;
    return s;
}

int loc(unsigned p, const char* n) { return glGetUniformLocation(p, n); }

// One engine object for the life of the program: slots are reused, generations are not.
std::uint64_t handleKey(const EngineObject& o) {
    return static_cast<std::uint64_t>(o.handleSlot()) << 32 | o.handleGeneration();
}

// The program of a variant, compiled on first use; null when it does not compile.
MeshProgram* meshProgram(State& s, const MeshVariant& v) {
    auto found = s.programs.find(v.key());
    if (found != s.programs.end()) return found->second.id ? &found->second : nullptr;
    MeshProgram& m = s.programs[v.key()];
    std::string defs = "#define LIGHTS " + std::to_string(v.lit && v.lights ? kMaxObjectLights : 0) + "\n";
    const bool reflect = v.lit && v.reflect;
    if (v.lit) defs += "#define LIT 1\n";
    // A reflecting surface has its sun highlight per pixel, sharper than per vertex.
    if (v.lit && v.specular && !reflect) defs += "#define SPECULAR 1\n";
    std::string shared = reflect ? "#define REFLECT 1\n" : "";
    if (reflect && v.blended) shared += "#define BLENDED 1\n";
    const std::string vertex = defs + shared + kMeshVertex;
    const std::string fragment = std::string(v.textured ? "" : "#define PLAIN 1\n") + shared + kMeshFragment;
    const std::string name = std::string("scene mesh ") + (v.textured ? "textured" : "plain") +
                             (v.lit ? ", lit" : "") + (v.specular ? ", shiny" : "") + (v.lights ? ", lights" : "") +
                             (reflect ? ", reflecting" : "") + (reflect && v.blended ? ", blended" : "");
    m.id = gl::compileProgram(name.c_str(), vertex.c_str(), fragment.c_str(), "aPos,aNormal,aUv");
    if (!m.id) return nullptr;
    unsigned p = m.id;
    m.model = loc(p, "uModel");
    m.normalMat = loc(p, "uNormalMat");
    m.viewProj = loc(p, "uViewProj");
    m.camPos = loc(p, "uCamPos");
    m.gloss = loc(p, "uGloss");
    m.emission = loc(p, "uEmission");
    m.ambient = loc(p, "uAmbient");
    m.sunDir = loc(p, "uSunDir");
    m.sunColor = loc(p, "uSunColor");
    m.lightCount = loc(p, "uLightCount");
    m.lightPos = loc(p, "uLightPos");
    m.lightColor = loc(p, "uLightColor");
    m.lightDir = loc(p, "uLightDir");
    m.fog = loc(p, "uFog");
    m.tex = loc(p, "uTex");
    m.color = loc(p, "uColor");
    m.fogColor = loc(p, "uFogColor");
    m.additive = loc(p, "uAdditive");
    m.reflect = loc(p, "uReflect");
    m.skyTop = loc(p, "uSkyTop");
    m.skyHorizon = loc(p, "uSkyHorizon");
    m.skyGround = loc(p, "uSkyGround");
    return &m;
}

bool init(State& s) {
    // The two variants nearly every scene uses, compiled up front so a broken driver shows at once.
    if (!meshProgram(s, MeshVariant{true, true, true, true}) || !meshProgram(s, MeshVariant{false, true, true, true}))
        return false;
    s.quad.id = gl::compileProgram("scene quad", kQuadVertex, kQuadFragment, "aPos,aUv,aColor");
    if (!s.quad.id) return false;
    s.quad.viewProj = loc(s.quad.id, "uViewProj");
    s.quad.tex = loc(s.quad.id, "uTex");
    s.quad.additive = loc(s.quad.id, "uAdditive");
    s.stretch = gl::compileProgram("scene view stretch", kStretchVertex, kStretchFragment, "");
    if (!s.stretch) return false;
    s.stretchTex = loc(s.stretch, "uTex");
    s.stretchFxaa = gl::compileProgram("scene view stretch, antialiased", kStretchVertex, kStretchFxaaFragment, "");
    if (s.stretchFxaa) {
        s.stretchFxaaTex = loc(s.stretchFxaa, "uTex");
        s.stretchFxaaTexel = loc(s.stretchFxaa, "uTexel");
    } else {
        Log::warning("scene renderer: the antialiasing stretch does not compile; edges stay sharp");
    }
    glGenVertexArrays(1, &s.stretchVao);

    glGenVertexArrays(1, &s.quadVao);
    glGenBuffers(1, &s.quadVbo);
    glGenBuffers(1, &s.quadIbo);
    glBindVertexArray(s.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.quadIbo);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
    glBindVertexArray(0);
    return gl::checkErrors("scene renderer set-up");
}

void freeMesh(GpuMesh& g) {
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    g.vao = g.vbo = g.ibo = 0;
}

static_assert(sizeof(Vertex) == 8 * sizeof(float), "Vertex is uploaded as 8 packed floats");

void freeView(State::ViewTarget& v) {
    gl::freeColorTarget(v);
    v.width = v.height = 0;
}

// The framebuffer of the scaled view, made or remade at `width` x `height`; 0 when the driver
// refuses it (the view is then drawn at full size).
unsigned viewTarget(State& s, int width, int height) {
    State::ViewTarget& v = s.view;
    if (v.framebuffer && v.width == width && v.height == height) return v.framebuffer;
    freeView(v);
    static_cast<gl::ColorTarget&>(v) = gl::makeColorTarget(width, height, true, false);
    if (!v.framebuffer) {
        Log::error("scene renderer: the scaled view's framebuffer is incomplete; drawing at full size");
        return 0;
    }
    v.width = width;
    v.height = height;
    return v.framebuffer;
}

GpuMesh* gpuMesh(State& s, const MeshRef& m) {
    if (!m || m->empty()) return nullptr;
    GpuMesh& g = s.meshes[m.get()];
    if (g.mesh.lock() != m) {  // a new mesh (or a new one at a freed one's address)
        freeMesh(g);
        g = GpuMesh{};
        g.mesh = m;
    }
    if (g.version == m->version && g.vao) return &g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        const GLsizei stride = sizeof(Vertex);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    }
    // Indices past the vertex array would read out of bounds on the GPU: drop such triangles.
    std::vector<std::uint32_t> idx;
    idx.reserve(m->indices.size());
    const std::size_t n = m->vertices.size();
    for (std::size_t i = 0; i + 2 < m->indices.size(); i += 3)
        if (m->indices[i] < n && m->indices[i + 1] < n && m->indices[i + 2] < n)
            idx.insert(idx.end(), {m->indices[i], m->indices[i + 1], m->indices[i + 2]});
    if (idx.size() != m->indices.size() - m->indices.size() % 3 || m->indices.size() % 3)
        Log::warning("mesh " + m->name + ": triangles with indices past its vertices are not drawn");
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->vertices.size() * sizeof(Vertex)), m->vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(std::uint32_t)), idx.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    g.indexCount = static_cast<int>(idx.size());
    g.version = m->version;
    Vec3 lo, hi;
    m->bounds(lo, hi);
    g.center = (lo + hi) * 0.5f;
    g.radius = (hi - lo).length() * 0.5f;
    return &g;
}

// Frees buffers of meshes nobody holds any more.
void collectMeshes(State& s) {
    for (auto it = s.meshes.begin(); it != s.meshes.end();) {
        if (it->second.mesh.expired()) {
            freeMesh(it->second);
            it = s.meshes.erase(it);
        } else {
            ++it;
        }
    }
}

// ---- frame gathering ------------------------------------------------------------------------------

struct Gathered {
    std::vector<Camera*> cameras;
    std::vector<Light*> lights;
    std::vector<MeshRenderer*> meshes;
    std::vector<SpriteRenderer*> sprites;
    std::vector<LensFlare*> flares;
    std::vector<TextMesh*> texts;
    std::vector<BlobShadow*> shadows;
    RenderSettings* settings = nullptr;  // the first live one, as RenderSettings::current()
    Light* sun = nullptr;                // as RenderSettings::findSun()
};

// What the renderer does with a component, found once per concrete class: a scene holds
// thousands of components, and a chain of failed dynamic_casts for each of them every frame
// costs more than drawing the few that are visible.
enum ComponentKind : std::uint8_t {
    kOther, kMeshKind, kCameraKind, kLightKind, kSpriteKind, kFlareKind, kTextKind, kShadowKind,
    kSettingsKind, kBodyKind,
};

ComponentKind classify(Component& c) {
    if (dynamic_cast<MeshRenderer*>(&c)) return kMeshKind;
    if (dynamic_cast<Camera*>(&c)) return kCameraKind;
    if (dynamic_cast<Light*>(&c)) return kLightKind;
    if (dynamic_cast<SpriteRenderer*>(&c)) return kSpriteKind;
    if (dynamic_cast<LensFlare*>(&c)) return kFlareKind;
    if (dynamic_cast<TextMesh*>(&c)) return kTextKind;
    if (dynamic_cast<BlobShadow*>(&c)) return kShadowKind;
    if (dynamic_cast<RenderSettings*>(&c)) return kSettingsKind;
    if (dynamic_cast<Rigidbody*>(&c)) return kBodyKind;
    return kOther;
}

ComponentKind kindOf(Component& c) {
    // Keyed by the dynamic type's type_info: the answer of every cast above depends on it alone.
    static std::unordered_map<const std::type_info*, ComponentKind> known;
    static const std::type_info* lastType = nullptr;
    static ComponentKind lastKind = kOther;
    const std::type_info* t = &typeid(c);
    if (t == lastType) return lastKind;
    auto it = known.find(t);
    ComponentKind k = it != known.end() ? it->second : known.emplace(t, classify(c)).first->second;
    lastType = t;
    lastKind = k;
    return k;
}

bool hasBody(const GameObject& g) {
    for (const auto& c : g.components())
        if (!c->isDestroyed() && kindOf(*c) == kBodyKind) return true;
    return false;
}

void gather(Scene& scene, Gathered& g) {
    Light* firstDirectional = nullptr;
    for (Component* c : scene.components()) {
        if (!c->isActiveAndEnabled()) continue;
        switch (kindOf(*c)) {
            case kMeshKind: g.meshes.push_back(static_cast<MeshRenderer*>(c)); break;
            case kCameraKind: g.cameras.push_back(static_cast<Camera*>(c)); break;
            case kLightKind: {
                auto* l = static_cast<Light*>(c);
                g.lights.push_back(l);
                if (!firstDirectional && l->kind() == LightType::Directional) firstDirectional = l;
                break;
            }
            case kSpriteKind: g.sprites.push_back(static_cast<SpriteRenderer*>(c)); break;
            case kFlareKind: g.flares.push_back(static_cast<LensFlare*>(c)); break;
            case kTextKind: g.texts.push_back(static_cast<TextMesh*>(c)); break;
            case kShadowKind: g.shadows.push_back(static_cast<BlobShadow*>(c)); break;
            case kSettingsKind:
                if (!g.settings) g.settings = static_cast<RenderSettings*>(c);
                break;
            default: break;
        }
    }
    Light* chosen = g.settings && g.settings->sun ? g.settings->sun.get() : nullptr;
    g.sun = chosen && chosen->isActiveAndEnabled() ? chosen : firstDirectional;
}

// World matrices, drawn between physics steps: an object under a rigid body follows the body's
// interpolated pose rather than its last stepped one.
class Poses {
public:
    explicit Poses(float alpha) : alpha_(alpha) {}
    Mat4 world(const GameObject& g) {
        const Transform& t = g.transform();
        Mat4 m = Mat4::trs(t.position(), t.rotation(), t.lossyScale());
        const GameObject* bodyObj = bodyOf(g);
        if (!bodyObj) return m;
        Mat4& correction = corrections_[bodyObj];
        if (!seen_.count(bodyObj)) {
            seen_[bodyObj] = true;
            const Rigidbody* rb = bodyObj->getComponent<Rigidbody>();
            Pose now = rb->currentPose();
            Pose drawn = rb->interpolatedPose(alpha_);
            correction = Mat4::trs(drawn.position, drawn.rotation, Vec3::one()) *
                         Mat4::inverseRigid(now.position, now.rotation);
        }
        return correction * m;
    }

private:
    // The nearest object at or above `g` with a rigid body, remembered for the frame: the
    // meshes of one car share their parents.
    const GameObject* bodyOf(const GameObject& g) {
        auto it = bodies_.find(&g);
        if (it != bodies_.end()) return it->second;
        const GameObject* parent = g.transform().parent();
        const GameObject* found = hasBody(g) ? &g : (parent ? bodyOf(*parent) : nullptr);
        bodies_.emplace(&g, found);
        return found;
    }

    float alpha_;
    std::unordered_map<const GameObject*, const GameObject*> bodies_;
    std::unordered_map<const GameObject*, Mat4> corrections_;
    std::unordered_map<const GameObject*, bool> seen_;
};

// ---- quad batches ----------------------------------------------------------------------------------

void addQuad(std::vector<QuadBatch>& batches, unsigned tex, bool additive, const Vec3 corners[4],
             const float uv[8], Color c) {
    if (batches.empty() || batches.back().texture != tex || batches.back().additive != additive)
        batches.push_back({tex, additive, {}});
    auto& v = batches.back().vertices;
    for (int i = 0; i < 4; ++i)
        v.push_back({corners[i].x, corners[i].y, corners[i].z, uv[i * 2], uv[i * 2 + 1], c.r, c.g, c.b, c.a});
}

void drawBatches(State& s, const std::vector<QuadBatch>& batches, const Mat4& viewProj) {
    if (batches.empty()) return;
    std::size_t maxQuads = 0;
    for (auto& b : batches) maxQuads = std::max(maxQuads, b.vertices.size() / 4);
    glUseProgram(s.quad.id);
    glUniformMatrix4fv(s.quad.viewProj, 1, GL_FALSE, viewProj.m);
    glUniform1i(s.quad.tex, 0);
    glBindVertexArray(s.quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, s.quadVbo);
    if (maxQuads > s.quadCapacity) {
        std::size_t cap = std::max<std::size_t>(maxQuads, 256);
        std::vector<std::uint32_t> idx;
        idx.reserve(cap * 6);
        for (std::uint32_t q = 0; q < cap; ++q)
            idx.insert(idx.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(), GL_STATIC_DRAW);
        s.quadCapacity = cap;
    }
    for (const QuadBatch& b : batches) {
        if (b.vertices.empty()) continue;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(QuadVertex)),
                     b.vertices.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, b.texture);
        glUniform1i(s.quad.additive, b.additive ? 1 : 0);
        if (b.additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.vertices.size() / 4 * 6), GL_UNSIGNED_INT, nullptr);
        ++s.stats.drawCalls;
    }
    glBindVertexArray(0);
}

// Bilinear without mipmaps: on software GL, trilinear filtering doubles the cost of every
// textured pixel, and the floor alone covers half the screen.
unsigned textureOf(const TextureRef& t) {
    GlTextureOptions o;
    o.nearestMip = gl::softwareRenderer();
    unsigned id = t ? ThumbnailRenderer::texture(t, o) : 0;
    return id ? id : GlTextures::white();
}

const float kQuadUv[8] = {0, 0, 1, 0, 1, 1, 0, 1};

// ---- drawing a camera ------------------------------------------------------------------------------

struct DrawItem {
    GpuMesh* gpu;
    const Material* material;  // null: plain grey
    Mat4 model;
    float distance;
    int order;  // pass within one renderer
    Vec3 center;  // bounding sphere, world
    float radius;
    bool backdrop;  // around the camera (floors, walls): drawn after what stands in front of it
};

struct Plane {
    Vec3 n;
    float d;
};

// The six planes of the view volume from a view-projection matrix (normals point inwards).
void frustum(const Mat4& vp, Plane out[6]) {
    auto row = [&](int r) { return Vec4{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2), vp.at(r, 3)}; };
    Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Vec4 p[6] = {{r3.x + r0.x, r3.y + r0.y, r3.z + r0.z, r3.w + r0.w}, {r3.x - r0.x, r3.y - r0.y, r3.z - r0.z, r3.w - r0.w},
                 {r3.x + r1.x, r3.y + r1.y, r3.z + r1.z, r3.w + r1.w}, {r3.x - r1.x, r3.y - r1.y, r3.z - r1.z, r3.w - r1.w},
                 {r3.x + r2.x, r3.y + r2.y, r3.z + r2.z, r3.w + r2.w}, {r3.x - r2.x, r3.y - r2.y, r3.z - r2.z, r3.w - r2.w}};
    for (int i = 0; i < 6; ++i) {
        float len = std::sqrt(p[i].x * p[i].x + p[i].y * p[i].y + p[i].z * p[i].z);
        if (len < 1e-9f) len = 1;
        out[i] = {{p[i].x / len, p[i].y / len, p[i].z / len}, p[i].w / len};
    }
}

bool sphereVisible(const Plane planes[6], Vec3 c, float r) {
    for (int i = 0; i < 6; ++i)
        if (Vec3::dot(planes[i].n, c) + planes[i].d < -r) return false;
    return true;
}

float maxScale(const Mat4& m) {
    auto col = [&](int c) { return Vec3{m.at(0, c), m.at(1, c), m.at(2, c)}.length(); };
    return std::max(col(0), std::max(col(1), col(2)));
}

struct FrameLights {
    Vec3 sunDir{0, 1, 0};
    Vec3 sunColor{0, 0, 0};
    std::vector<Light*> local;
};

// A picture drawn by code rather than of the scene (part thumbnails): its own meshes, its own
// key light and ambient, no fog and none of the scene's lights.
struct Studio {
    const std::vector<StudioPiece>* pieces = nullptr;
    RenderSettings settings;  // ambient; fog off
    Vec3 keyDirection;
    Vec3 keyColor;
};

void drawCamera(State& s, Camera& cam, const Gathered& g, Poses& poses, int targetW, int targetH,
                const Studio* studio = nullptr) {
    static const RenderSettings kDefaults;
    const RenderSettings& rs = studio ? studio->settings : (g.settings ? *g.settings : kDefaults);
    int vx = static_cast<int>(std::lround(cam.rect.x * static_cast<float>(targetW)));
    int vy = static_cast<int>(std::lround(cam.rect.y * static_cast<float>(targetH)));
    int vw = static_cast<int>(std::lround(cam.rect.width * static_cast<float>(targetW)));
    int vh = static_cast<int>(std::lround(cam.rect.height * static_cast<float>(targetH)));
    vx = std::clamp(vx, 0, targetW);
    vy = std::clamp(vy, 0, targetH);
    vw = std::clamp(vw, 0, targetW - vx);
    vh = std::clamp(vh, 0, targetH - vy);
    if (vw <= 0 || vh <= 0) return;
    glViewport(vx, vy, vw, vh);
    bool partial = vx != 0 || vy != 0 || vw != targetW || vh != targetH;
    if (partial) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(vx, vy, vw, vh);
    }
    glDepthMask(GL_TRUE);
    switch (cam.clear()) {
        case ClearFlags::SolidColor: {
            Color b = cam.backgroundColor;
            glClearColor(b.r, b.g, b.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
            break;
        }
        case ClearFlags::Depth: glClear(kDepthClear); break;
        case ClearFlags::Nothing: break;
    }
    if (partial) glDisable(GL_SCISSOR_TEST);
    ++s.stats.cameras;

    const float aspect = static_cast<float>(vw) / static_cast<float>(vh);
    const Mat4 view = cam.glView();
    const Mat4 viewProj = cam.projection(aspect) * view;
    const Vec3 camPos = cam.transform().position();
    const Vec3 camFwd = cam.transform().forward();
    Plane planes[6];
    frustum(viewProj, planes);
    // Front faces are clockwise seen from outside in the engine's axes, and the picture keeps
    // that: the z flip into GL's eye space mirrors depth, not the screen. So GL's front faces
    // are the clockwise ones; a mirrored view (or a mirroring model matrix) turns them over.
    const bool mirrored = cam.mirrorImage;

    // Lights: the sun, then the local lights nearest the camera that reach its view.
    FrameLights lights;
    if (studio) {
        lights.sunDir = studio->keyDirection;
        lights.sunColor = studio->keyColor;
    } else if (Light* sun = g.sun; sun && cam.drawsLayer(sun->gameObject().layer())) {
        lights.sunDir = -sun->transform().forward();
        lights.sunColor = sun->radiance();
    }
    for (Light* l : g.lights) {
        if (l->kind() == LightType::Directional || l->intensity <= 0 || l->range <= 0) continue;
        if (!cam.drawsLayer(l->gameObject().layer())) continue;
        if (!sphereVisible(planes, l->transform().position(), l->range)) continue;
        lights.local.push_back(l);
    }
    std::sort(lights.local.begin(), lights.local.end(), [&](Light* a, Light* b) {
        return (a->transform().position() - camPos).length() - a->range <
               (b->transform().position() - camPos).length() - b->range;
    });
    if (lights.local.size() > static_cast<std::size_t>(kMaxLights)) lights.local.resize(kMaxLights);

    // Meshes: cull, then split into opaque (front to back) and blended (back to front).
    // Pixels a metre covers at one metre in front of the camera.
    const float focalPixels =
        static_cast<float>(vh) * 0.5f / std::tan(std::clamp(cam.fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
    std::vector<DrawItem> opaque, blended;
    for (MeshRenderer* r : g.meshes) {
        if (!cam.drawsLayer(r->gameObject().layer())) continue;
        MeshRef mesh = r->drawnMesh();
        GpuMesh* gpu = gpuMesh(s, mesh);
        if (!gpu || gpu->indexCount == 0) continue;
        Mat4 model = poses.world(r->gameObject());
        const float scale = maxScale(model);
        Vec3 c = model.transformPoint(gpu->center);
        float radius = gpu->radius * scale;
        if (!sphereVisible(planes, c, radius)) {
            ++s.stats.meshesCulled;
            continue;
        }
        // Seen from its nearest point, so nothing is drawn coarser than its nearest part needs.
        const float centreDist = (c - camPos).length();
        const float nearest = std::max(centreDist - radius, cam.nearPlane());
        if (radius * focalPixels < kTinyPixels * nearest) {
            ++s.stats.meshesTiny;  // under a pixel across: no pixel centre would be sure to hit it
            continue;
        }
        if (!mesh->lods.empty()) {
            MeshRef coarse = MeshBuilder::levelOfDetail(mesh, focalPixels * scale / nearest, kLodPixels);
            if (coarse != mesh)
                if (GpuMesh* cg = gpuMesh(s, coarse); cg && cg->indexCount > 0) {
                    gpu = cg;
                    ++s.stats.meshesCoarse;
                }
        }
        float dist = Vec3::dot(c - camPos, camFwd);
        const auto& mats = r->drawnMaterials();
        int order = 0;
        for (const MaterialRef& m : mats) {
            if (!m && mats.size() > 1) continue;
            DrawItem item{gpu, m.get(), model, dist, order++, c, radius, centreDist < radius};
            (m && m->transparent() ? blended : opaque).push_back(item);
        }
    }
    if (studio && studio->pieces) {
        for (const StudioPiece& piece : *studio->pieces) {
            GpuMesh* gpu = gpuMesh(s, piece.mesh);
            if (!gpu || gpu->indexCount == 0) continue;
            Vec3 c = piece.model.transformPoint(gpu->center);
            float radius = gpu->radius * maxScale(piece.model);
            float dist = Vec3::dot(c - camPos, camFwd);
            const Material* m = piece.material.get();
            DrawItem item{gpu, m, piece.model, dist, 0, c, radius, false};
            (m && m->transparent() ? blended : opaque).push_back(item);
        }
    }
    // Front to back, so software GL's early depth test skips hidden pixels; a floor or wall
    // around the camera would be nearest by its centre yet hides little, so it goes last and
    // fills only what the objects left uncovered.
    std::stable_sort(opaque.begin(), opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.backdrop != b.backdrop) return b.backdrop;
        return a.distance < b.distance;
    });
    std::stable_sort(blended.begin(), blended.end(), [](const DrawItem& a, const DrawItem& b) {
        return a.distance > b.distance || (a.distance == b.distance && a.order < b.order);
    });

    // Shared uniforms go into a program when it is first used for this camera.
    const std::uint64_t serial = ++s.cameraSerial;
    const float fogMode = !rs.fog ? 0.0f : rs.fogMode == 1 ? 2.0f : rs.fogMode == 2 ? 3.0f : 1.0f;
    const float fogDensity = rs.fogDensity > 0 ? rs.fogDensity : 0.0f;  // as RenderSettings::fogFactor
    auto shareUniforms = [&](MeshProgram& p) {
        glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, viewProj.m);
        glUniform3f(p.camPos, camPos.x, camPos.y, camPos.z);
        glUniform3f(p.ambient, rs.ambientLight.r, rs.ambientLight.g, rs.ambientLight.b);
        glUniform3f(p.sunDir, lights.sunDir.x, lights.sunDir.y, lights.sunDir.z);
        glUniform3f(p.sunColor, lights.sunColor.x, lights.sunColor.y, lights.sunColor.z);
        glUniform4f(p.fog, fogMode, rs.fogStartDistance, rs.fogEndDistance, fogDensity);
        glUniform3f(p.fogColor, rs.fogColor.r, rs.fogColor.g, rs.fogColor.b);
        if (p.skyTop >= 0) {
            glUniform3f(p.skyTop, rs.reflectSky.r, rs.reflectSky.g, rs.reflectSky.b);
            glUniform3f(p.skyHorizon, rs.reflectHorizon.r, rs.reflectHorizon.g, rs.reflectHorizon.b);
            glUniform3f(p.skyGround, rs.reflectGround.r, rs.reflectGround.g, rs.reflectGround.b);
        }
        glUniform1i(p.tex, 0);
        p.cameraSerial = serial;
        p.lightMask = ~0u;
    };
    const bool sunShines = lights.sunColor.x > 0 || lights.sunColor.y > 0 || lights.sunColor.z > 0;
    MeshProgram* current = nullptr;  // the program in use
    float lp[kMaxLights * 4] = {}, lc[kMaxLights * 4] = {}, ld[kMaxLights * 4] = {};
    for (std::size_t i = 0; i < lights.local.size(); ++i) {
        Light* l = lights.local[i];
        Vec3 pos = l->transform().position();
        Vec3 rad = l->radiance();
        Vec3 dir = l->transform().forward();
        lp[i * 4] = pos.x, lp[i * 4 + 1] = pos.y, lp[i * 4 + 2] = pos.z, lp[i * 4 + 3] = l->range;
        lc[i * 4] = rad.x, lc[i * 4 + 1] = rad.y, lc[i * 4 + 2] = rad.z;
        if (l->kind() == LightType::Spot) {
            float half = std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f;
            float outer = std::cos(half);
            lc[i * 4 + 3] = outer;
            ld[i * 4 + 3] = std::max(0.02f, (1 - outer) * 0.3f);  // soft edge width in cosine
        } else {
            lc[i * 4 + 3] = -2;  // a point light
        }
        ld[i * 4] = dir.x, ld[i * 4 + 1] = dir.y, ld[i * 4 + 2] = dir.z;
    }
    // The first lights (nearest the camera) that reach a bounding sphere: within range and, for
    // a spot, inside its cone (where the shader's light is exactly zero).
    auto lightsFor = [&](Vec3 c, float r, int out[kMaxObjectLights]) {
        int n = 0;
        for (std::size_t i = 0; i < lights.local.size() && n < kMaxObjectLights; ++i) {
            Vec3 lpos{lp[i * 4], lp[i * 4 + 1], lp[i * 4 + 2]};
            Vec3 d = c - lpos;
            float dist = d.length();
            if (dist > r + lp[i * 4 + 3]) continue;
            if (lc[i * 4 + 3] > -1.5f && dist > r) {
                float cosA = lc[i * 4 + 3], sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
                float along = Vec3::dot(d, Vec3{ld[i * 4], ld[i * 4 + 1], ld[i * 4 + 2]});
                float perp = std::sqrt(std::max(0.0f, dist * dist - along * along));
                // Distance from the cone's side: positive outside it.
                if (perp * cosA - along * sinA > r) continue;
            }
            out[n++] = static_cast<int>(i);
        }
        return n;
    };
    // Uploaded only when the set changes.
    auto useLights = [&](MeshProgram& p, const int* which, int n) {
        unsigned mask = 0;
        float sp[kMaxObjectLights * 4], sc[kMaxObjectLights * 4], sd[kMaxObjectLights * 4];
        for (int k = 0; k < n; ++k) {
            int i = which[k];
            mask |= 1u << i;
            std::copy_n(lp + i * 4, 4, sp + k * 4);
            std::copy_n(lc + i * 4, 4, sc + k * 4);
            std::copy_n(ld + i * 4, 4, sd + k * 4);
        }
        if (mask == p.lightMask || n == 0) return;
        p.lightMask = mask;
        glUniform1i(p.lightCount, n);
        glUniform4fv(p.lightPos, n, sp);
        glUniform4fv(p.lightColor, n, sc);
        glUniform4fv(p.lightDir, n, sd);
    };
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);

    auto drawItem = [&](const DrawItem& it) {
        const Material* m = it.material;
        ShaderKind kind = m ? m->shader() : ShaderKind::Opaque;
        TextureRef tex = m ? m->mainTexture() : nullptr;
        const float gloss = m ? std::clamp(m->smoothness(), 0.0f, 1.0f) : 0.2f;
        MeshVariant v;
        v.textured = tex != nullptr;
        v.lit = kind == ShaderKind::Opaque || kind == ShaderKind::Transparent;
        v.specular = v.lit && gloss > 0 && sunShines;
        const float reflect = m && v.lit ? m->reflectivity() : 0.0f;
        v.reflect = reflect > 0;
        v.blended = kind == ShaderKind::Transparent;
        int which[kMaxObjectLights];
        const int lightCount = v.lit ? lightsFor(it.center, it.radius, which) : 0;
        v.lights = lightCount > 0;
        MeshProgram* p = meshProgram(s, v);
        if (!p) return;
        if (current != p) {
            glUseProgram(p->id);
            current = p;
        }
        if (p->cameraSerial != serial) shareUniforms(*p);
        if (v.lights) useLights(*p, which, lightCount);
        Color c = m ? m->mainColor() : Color{0.6f, 0.6f, 0.6f, 1};
        glUniformMatrix4fv(p->model, 1, GL_FALSE, it.model.m);
        float nm[9];
        it.model.normalMatrix(nm);
        glUniformMatrix3fv(p->normalMat, 1, GL_FALSE, nm);
        glUniform1i(p->additive, kind == ShaderKind::Additive ? 1 : 0);
        glUniform4f(p->color, c.r, c.g, c.b, c.a);
        glUniform1f(p->gloss, gloss);
        if (v.reflect) glUniform1f(p->reflect, reflect);
        Color e = m ? m->emission() : Color{0, 0, 0, 1};
        glUniform3f(p->emission, e.r, e.g, e.b);
        if (tex) glBindTexture(GL_TEXTURE_2D, textureOf(tex));
        bool flip = (it.model.det3() < 0) != mirrored;
        glFrontFace(flip ? GL_CCW : GL_CW);
        glBindVertexArray(it.gpu->vao);
        glDrawElements(GL_TRIANGLES, it.gpu->indexCount, GL_UNSIGNED_INT, nullptr);
        ++s.stats.drawCalls;
        s.stats.triangles += static_cast<std::uint64_t>(it.gpu->indexCount / 3);
    };

    glDisable(GL_BLEND);
    for (const DrawItem& it : opaque) drawItem(it);

    // Blob shadows lie on the ground, darkening it; drawn before glass so windows show them.
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    std::vector<QuadBatch> batches;
    if (!g.shadows.empty()) {
        unsigned blob = textureOf(TextureLibrary::get("blob"));
        for (BlobShadow* b : g.shadows) {
            if (!cam.drawsLayer(b->gameObject().layer())) continue;
            Vec3 point, normal;
            float height = 0;
            if (!b->ground(point, normal, height)) continue;
            float fade = 1 - std::clamp(height / std::max(b->maxHeight, 0.01f), 0.0f, 1.0f);
            Vec3 fwd = b->transform().forward();
            fwd = fwd - normal * Vec3::dot(fwd, normal);
            if (fwd.length() < 1e-4f) fwd = Vec3::forward();
            fwd = fwd.normalized();
            Vec3 right = Vec3::cross(normal, fwd).normalized();
            Vec3 base = point + normal * 0.02f;
            Vec3 hx = right * (b->width * 0.5f), hz = fwd * (b->length * 0.5f);
            // Clockwise seen from above in engine axes, like every front face.
            Vec3 q[4] = {base - hx - hz, base - hx + hz, base + hx + hz, base + hx - hz};
            if (!sphereVisible(planes, base, std::max(b->width, b->length))) continue;
            addQuad(batches, blob, false, q, kQuadUv, {1, 1, 1, std::clamp(b->opacity, 0.0f, 1.0f) * fade});
        }
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1, -1);
        glDisable(GL_CULL_FACE);
        drawBatches(s, batches, viewProj);
        glEnable(GL_CULL_FACE);
        glDisable(GL_POLYGON_OFFSET_FILL);
        batches.clear();
    }

    // Glass and glows, back to front.
    current = nullptr;
    for (const DrawItem& it : blended) {
        if (it.material->shader() == ShaderKind::Additive)
            glBlendFunc(GL_ONE, GL_ONE);
        else
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        drawItem(it);
    }

    // Sprites and 3D texts: quads in the world, no culling of back faces.
    glDisable(GL_CULL_FACE);
    const Vec3 camRight = cam.transform().right(), camUp = cam.transform().up();
    std::vector<const SpriteRenderer*> sprites;
    for (SpriteRenderer* sp : g.sprites)
        if (cam.drawsLayer(sp->gameObject().layer())) sprites.push_back(sp);
    std::sort(sprites.begin(), sprites.end(), [&](const SpriteRenderer* a, const SpriteRenderer* b) {
        return Vec3::dot(a->transform().position() - camPos, camFwd) > Vec3::dot(b->transform().position() - camPos, camFwd);
    });
    for (const SpriteRenderer* sp : sprites) {
        Vec3 c = sp->transform().position();
        Vec3 sc = sp->transform().lossyScale();
        float hw = sp->width * 0.5f * std::fabs(sc.x), hh = sp->height * 0.5f * std::fabs(sc.y);
        if (!sphereVisible(planes, c, std::max(hw, hh) * 1.5f)) continue;
        Vec3 rx = sp->billboard ? camRight : sp->transform().right();
        Vec3 uy = sp->billboard ? camUp : sp->transform().up();
        Vec3 q[4] = {c - rx * hw - uy * hh, c + rx * hw - uy * hh, c + rx * hw + uy * hh, c - rx * hw + uy * hh};
        addQuad(batches, textureOf(sp->sprite), sp->additive, q, kQuadUv, sp->color);
    }
#ifdef KD_HAVE_FONT
    std::vector<GlyphQuad> glyphs;
    for (TextMesh* t : g.texts) {
        if (t->text.empty() || !cam.drawsLayer(t->gameObject().layer())) continue;
        Font& font = Font::get(t->bold);
        glyphs.clear();
        float px = static_cast<float>(std::clamp(t->fontSize, 4, 256));
        // Lines line up on the anchor's side: left, centre or right.
        auto align = static_cast<TextAlign>(static_cast<int>(t->anchorPoint()) % 3);
        Vec2 size = font.layout(t->text, px, glyphs, 0, align);
        if (glyphs.empty()) continue;
        unsigned atlas = textureOf(font.atlas());
        Mat4 model = poses.world(t->gameObject());
        Vec3 center = model.transformPoint({0, 0, 0});
        float k = t->metresPerPixel();
        if (!sphereVisible(planes, center, (size.x + size.y) * k * maxScale(model))) continue;
        if (!t->doubleSided && Vec3::dot(camPos - center, model.transformDirection({0, 0, -1})) < 0) continue;
        Vec2 off = t->anchorOffset(size.x, size.y);
        for (const GlyphQuad& q : glyphs) {
            float x0 = (q.x0 + off.x) * k, x1 = (q.x1 + off.x) * k;
            float y0 = -(q.y0 + off.y) * k, y1 = -(q.y1 + off.y) * k;
            Vec3 corners[4] = {model.transformPoint({x0, y1, 0}), model.transformPoint({x1, y1, 0}),
                               model.transformPoint({x1, y0, 0}), model.transformPoint({x0, y0, 0})};
            // Atlas rows run top down; GL's texture rows bottom up.
            float uv[8] = {q.u0, 1 - q.v1, q.u1, 1 - q.v1, q.u1, 1 - q.v0, q.u0, 1 - q.v0};
            addQuad(batches, atlas, false, corners, uv, t->color);
        }
    }
#endif
    if (!batches.empty()) {
        drawBatches(s, batches, viewProj);
        batches.clear();
    }

    glDisable(GL_DEPTH_TEST);
    // Lens flares over everything, in clip space: elements along the line from the light
    // through the centre of the view. A light hidden behind something (the car's own body seen
    // from behind) fades out: a tiny quad at the light, a little towards the camera so the lamp
    // glass does not hide it, is tested against the depth buffer.
    std::vector<QuadBatch> probes;
    std::vector<State::FlareSight*> probeSights;
    for (LensFlare* f : g.flares) {
        if (!f->flare || f->brightness <= 0 || !cam.drawsLayer(f->gameObject().layer())) continue;
        Vec3 wp = f->transform().position();
        Vec4 clip = viewProj * Vec4{wp.x, wp.y, wp.z, 1};
        if (clip.w <= cam.nearPlane()) continue;
        float nx = clip.x / clip.w, ny = clip.y / clip.w;
        if (std::fabs(nx) > 1.1f || std::fabs(ny) > 1.1f) continue;
        float dist = clip.w;
        float fade = f->fadeDistance > 0 ? std::clamp(1 - dist / f->fadeDistance, 0.0f, 1.0f) : 1.0f;
        if (fade <= 0) continue;

        State::FlareSight& sight = s.flareSights[{handleKey(*f), handleKey(cam)}];
        sight.usedFrame = s.frame;
        if (sight.pending) {
            GLuint ready = 0;
            glGetQueryObjectuiv(sight.query, GL_QUERY_RESULT_AVAILABLE, &ready);
            if (ready) {
                GLuint passed = 0;
                glGetQueryObjectuiv(sight.query, GL_QUERY_RESULT, &passed);
                sight.seen = passed != 0;
                sight.pending = false;
            }
        }
        sight.visible = std::clamp(sight.visible + (sight.seen ? 0.25f : -0.25f), 0.0f, 1.0f);
        if (!sight.pending) {
            Vec3 toward = camPos - wp;
            float len = toward.length();
            Vec3 tp = len > 0.3f ? wp + toward * (0.15f / len) : wp;
            Vec4 tc = viewProj * Vec4{tp.x, tp.y, tp.z, 1};
            if (tc.w > cam.nearPlane()) {
                float px = tc.x / tc.w, py = tc.y / tc.w, pz = tc.z / tc.w;
                float hx = 2.0f / static_cast<float>(vw), hy = 2.0f / static_cast<float>(vh);
                Vec3 q[4] = {{px - hx, py - hy, pz}, {px + hx, py - hy, pz}, {px + hx, py + hy, pz}, {px - hx, py + hy, pz}};
                probes.clear();
                addQuad(probes, GlTextures::white(), false, q, kQuadUv, {1, 1, 1, 1});
                if (!sight.query) glGenQueries(1, &sight.query);
                glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
                glEnable(GL_DEPTH_TEST);
                glBeginQuery(GL_ANY_SAMPLES_PASSED, sight.query);
                drawBatches(s, probes, Mat4::identity());
                glEndQuery(GL_ANY_SAMPLES_PASSED);
                glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
                glDisable(GL_DEPTH_TEST);
                sight.pending = true;
            }
        }
        if (sight.visible <= 0) continue;

        float bright = f->brightness * f->flare->brightness * sight.visible;
        for (const FlareElement& e : f->flare->elements) {
            float cx = nx * (1 - e.offset), cy = ny * (1 - e.offset);
            float hy = e.size * fade;  // half the element's NDC height: `size` of the screen height
            float hx = hy / aspect;
            Vec3 q[4] = {{cx - hx, cy - hy, 0}, {cx + hx, cy - hy, 0}, {cx + hx, cy + hy, 0}, {cx - hx, cy + hy, 0}};
            Color c{e.color.r * f->color.r, e.color.g * f->color.g, e.color.b * f->color.b,
                    std::clamp(e.color.a * f->color.a * bright, 0.0f, 4.0f)};
            addQuad(batches, textureOf(e.texture), true, q, kQuadUv, c);
        }
    }
    if (!batches.empty()) drawBatches(s, batches, Mat4::identity());

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glFrontFace(GL_CCW);
}

// Whether the screen's framebuffer keeps alpha (asked once: it does not change).
bool screenHasAlpha(State& s) {
    if (s.screenAlpha < 0) {
        GLint bits = 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, gl::isGles() ? GL_BACK : GL_BACK_LEFT,
                                              GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE, &bits);
        s.screenAlpha = bits >= 8 ? 1 : 0;
        gl::checkErrors("scene renderer: the screen's alpha");
    }
    return s.screenAlpha == 1;
}

// The scaled view stretched over the bound screen framebuffer: over whatever is there, or,
// `under` it, showing where its alpha leaves room (for what was drawn first, premultiplied by
// the blending the interface uses).
void stretchView(State& s, bool under) {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    if (under) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE_MINUS_DST_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    } else {
        glDisable(GL_BLEND);
    }
    if (gAntialias && s.stretchFxaa) {
        glUseProgram(s.stretchFxaa);
        glUniform1i(s.stretchFxaaTex, 0);
        glUniform2f(s.stretchFxaaTexel, 1.0f / static_cast<float>(s.view.width), 1.0f / static_cast<float>(s.view.height));
    } else {
        glUseProgram(s.stretch);
        glUniform1i(s.stretchTex, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.view.color);
    glBindVertexArray(s.stretchVao);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    ++s.stats.drawCalls;
    glDisable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

// The renderer's state, made (and its shaders built) on first use by either entry point.
State& readyState() {
    auto& sp = state();
    if (!sp) {
        sp = std::make_unique<State>();
        if (!init(*sp)) {
            Log::error("scene renderer: shaders failed; the 3D scene is not drawn");
            sp->failed = true;
        }
    }
    return *sp;
}

}  // namespace

// ---- entry points ----------------------------------------------------------------------------------

void SceneRenderer::render(Scene& scene, int width, int height, const std::function<void()>& overlay) {
    State& s = readyState();
    s.stats = {};
    ++s.frame;
    ThumbnailRenderer::releaseBlankPixels();  // before this frame's GL work adds to the memory
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    if (s.failed || width <= 0 || height <= 0) {
        glClearColor(0.1f, 0.12f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
        if (overlay) overlay();
        return;
    }
    // The screen's cameras draw at the scaled size: into the view target, stretched over the
    // screen at the end; at full size straight into the screen.
    int viewW = RenderScale::pixels(width, gRenderScale), viewH = RenderScale::pixels(height, gRenderScale);
    // Smoothing edges happens in the stretch: with it on, a full-size view goes through it too.
    const bool throughStretch = viewW != width || viewH != height || (gAntialias && s.stretchFxaa);
    unsigned viewFbo = throughStretch ? viewTarget(s, viewW, viewH) : 0;
    if (!viewFbo) {
        viewW = width;
        viewH = height;
        if (s.view.framebuffer) freeView(s.view);  // back at full size: no memory kept for it
    }
    s.stats.viewWidth = viewW;
    s.stats.viewHeight = viewH;

    Gathered g;
    gather(scene, g);
    Engine* e = Engine::currentOrNull();
    Poses poses(e ? static_cast<float>(e->fixedStepAlpha()) : 1.0f);

    std::stable_sort(g.cameras.begin(), g.cameras.end(), [](const Camera* a, const Camera* b) {
        bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
        if (ta != tb) return ta;  // texture targets first, so screen cameras can show them
        return a->depth < b->depth;
    });

    bool screenCleared = false;
    for (Camera* cam : g.cameras) {
        if (cam->targetTexture) {
            int tw = std::clamp(cam->targetWidth, 1, 4096), th = std::clamp(cam->targetHeight, 1, 4096);
            unsigned fbo = GlTextures::renderTarget(cam->targetTexture, tw, th);
            if (!fbo) continue;
            State::TargetDraw& last = s.targetDraws[cam];
            const std::uint64_t load = e ? e->loadCount() : 0;
            if (gl::softwareRenderer() && last.framebuffer == fbo && last.width == tw && last.height == th &&
                last.frame + 1 == s.frame && last.load == load)
                continue;
            last = {fbo, tw, th, s.frame, load};
            glBindFramebuffer(GL_FRAMEBUFFER, fbo);
            drawCamera(s, *cam, g, poses, tw, th);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, viewFbo);
            if (!screenCleared && cam->clear() != ClearFlags::SolidColor) {
                // The first screen camera keeps what was there before: nothing, so clear.
                glViewport(0, 0, viewW, viewH);
                glClearColor(0, 0, 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
            }
            screenCleared = true;
            drawCamera(s, *cam, g, poses, viewW, viewH);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    const bool stretch = viewFbo && screenCleared;
    if (!screenCleared) {
        glClearColor(0.1f, 0.12f, 0.2f, 1);
        glClear(GL_COLOR_BUFFER_BIT | kDepthClear);
    }
    if (stretch && overlay && screenHasAlpha(s)) {
        // The overlay first, into a transparent screen: its alpha is then what it covers, and the
        // view goes under it. Software GL finishes drawing the view while the overlay is taken
        // in, instead of stopping for the view before it.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        overlay();
        stretchView(s, true);
    } else {
        if (stretch) stretchView(s, false);
        if (overlay) overlay();
    }
    glUseProgram(0);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (s.frame % 60 == 0) {
        collectMeshes(s);
        for (auto it = s.targetDraws.begin(); it != s.targetDraws.end();)
            it = s.frame - it->second.frame > 60 ? s.targetDraws.erase(it) : std::next(it);
        for (auto it = s.flareSights.begin(); it != s.flareSights.end();) {
            if (s.frame - it->second.usedFrame > 60) {
                if (it->second.query) glDeleteQueries(1, &it->second.query);
                it = s.flareSights.erase(it);
            } else {
                ++it;
            }
        }
    }
    s.stats.gpuMeshes = static_cast<int>(s.meshes.size());
    // KESTRALA_RENDER_STATS=1 logs what was drawn every 120 frames (tuning scenes by hand).
    static const bool logStats = std::getenv("KESTRALA_RENDER_STATS") != nullptr;
    if (logStats && s.frame % 120 == 0)
        Log::info("scene renderer: " + std::to_string(s.stats.cameras) + " cameras, " +
                  std::to_string(s.stats.drawCalls) + " draws, " + std::to_string(s.stats.triangles) +
                  " triangles, " + std::to_string(s.stats.meshesCulled) + " culled, " + std::to_string(s.stats.meshesTiny) + " tiny, " + std::to_string(s.stats.meshesCoarse) + " coarser, " +
                  std::to_string(s.stats.gpuMeshes) + " meshes on the GPU");
    gl::checkErrors("scene rendering");
}

void SceneRenderer::shutdown() {
    ThumbnailRenderer::shutdown();  // its pictures live in GL textures that go with the context
    auto& sp = state();
    if (!sp) return;
    State& s = *sp;
    for (auto& [m, g] : s.meshes) freeMesh(g);
    s.meshes.clear();
    freeView(s.view);
    for (auto& [key, sight] : s.flareSights)
        if (sight.query) glDeleteQueries(1, &sight.query);
    s.flareSights.clear();

    if (s.quadVao) glDeleteVertexArrays(1, &s.quadVao);
    if (s.quadVbo) glDeleteBuffers(1, &s.quadVbo);
    if (s.quadIbo) glDeleteBuffers(1, &s.quadIbo);
    if (s.stretchVao) glDeleteVertexArrays(1, &s.stretchVao);
    for (auto& [key, p] : s.programs)
        if (p.id) glDeleteProgram(p.id);
    if (s.quad.id) glDeleteProgram(s.quad.id);
    if (s.stretch) glDeleteProgram(s.stretch);
    if (s.stretchFxaa) glDeleteProgram(s.stretchFxaa);
    sp.reset();
}

void SceneRenderer::renderStudio(Camera& camera, const std::vector<StudioPiece>& pieces, const StudioLight& light,
                                 int width, int height) {
    State& s = readyState();
    if (s.failed || width <= 0 || height <= 0) return;
    // The scene's statistics stay those of the last scene frame.
    const SceneRenderStats kept = s.stats;
    Studio studio;
    studio.pieces = &pieces;
    studio.settings.ambientLight = light.ambient;
    studio.settings.fog = false;
    studio.keyDirection = light.direction.length() > 1e-6f ? light.direction.normalized() : Vec3::up();
    studio.keyColor = {light.color.r * light.intensity, light.color.g * light.intensity, light.color.b * light.intensity};
    Gathered none;
    Poses poses(1.0f);
    drawCamera(s, camera, none, poses, width, height, &studio);
    s.stats = kept;
    glUseProgram(0);
    glBindVertexArray(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    gl::checkErrors("studio rendering");
}

void SceneRenderer::setRenderScale(float scale) {
    gRenderScale = std::isfinite(scale) ? std::clamp(scale, RenderScale::kMin, RenderScale::kMax) : RenderScale::kMax;
}

float SceneRenderer::renderScale() { return gRenderScale; }

void SceneRenderer::setAntialias(bool on) { gAntialias = on; }

bool SceneRenderer::antialias() { return gAntialias; }

SceneRenderStats SceneRenderer::lastStats() {
    auto& sp = state();
    return sp ? sp->stats : SceneRenderStats{};
}

}  // namespace kd
