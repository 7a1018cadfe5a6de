#pragma once
// Small OpenGL helpers shared by the renderers. Include only from platform/window/*.cpp.
//
// Shaders are written once in the common subset of GLSL 330 core and GLSL ES 300: `in`/`out`,
// `texture()`, explicit `out vec4` fragment outputs, no `layout(binding)`. compileProgram puts
// the right `#version` line (and ES precision) in front.

#include <string>

namespace kd::gl {

bool isGles();
void setGles(bool gles);
/// Mesa's software renderers: keep anisotropic filtering off there.
bool softwareRenderer();
void setSoftwareRenderer(bool software);

/// Compiles and links a program from the bodies of a vertex and a fragment shader (without a
/// #version line). Vertex attributes are bound by `attributes`, a comma-separated list of names
/// in location order ("aPos,aNormal,aUv"). Returns 0 and logs the compiler's message, naming
/// `name`, on failure.
unsigned compileProgram(const char* name, const char* vertexBody, const char* fragmentBody,
                        const char* attributes);

/// Copies `height` rows of `width` RGBA pixels from `src` to `dst` in the opposite order:
/// GL's first row is the bottom of a picture, kd::Texture's is the top.
void flipRows(const unsigned char* src, unsigned char* dst, int width, int height);

/// Logs GL errors raised since the last call, naming `where`; true when there were none.
bool checkErrors(const char* where);

/// An offscreen picture to draw into: a framebuffer with an RGBA8 colour texture and a depth
/// renderbuffer.
struct ColorTarget {
    unsigned framebuffer = 0, color = 0, depth = 0;
};
/// Makes a `width` x `height` target whose texture is clamped at its edges and filtered
/// `linear`ly (else nearest), its depth with 8 stencil bits when `stencil`. All zero, with
/// nothing left allocated, when the driver finds it incomplete. Leaves framebuffer 0 bound.
ColorTarget makeColorTarget(int width, int height, bool linear, bool stencil);
/// Deletes what `t` holds and zeroes it.
void freeColorTarget(ColorTarget& t);

}  // namespace kd::gl
