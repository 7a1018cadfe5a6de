/*
 * Keeps two process-wide driver flags and builds shader programs and offscreen targets on the
 * current GL context. The ES flag picks the header put in front of each shader stage, so setGles
 * has to run before the first compileProgram; programs already linked are not touched by a later
 * change. Failures are logged, whatever was half built is deleted, and the caller gets a zero name
 * or a zeroed target.
 */
#include "platform/window/GlUtil.h"

#include <epoxy/gl.h>

#include <cstring>
#include <sstream>
#include <vector>

#include "platform/core/Log.h"

namespace kd::gl {

namespace {
bool gGles = false;
bool gSoftware = false;

// GLSL wants the version directive ahead of all other code, so it is joined on here and the bodies
// carry none. Returns a shader the caller must delete, or 0 once the log is written.
unsigned compileStage(const char* name, GLenum stage, const char* body) {
    std::string src = gGles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                            : "#version 330 core\n";
    src += body;
    GLuint s = glCreateShader(stage);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // A driver may report a log length of 0. One zero byte is kept even then, so log.data()
        // still reads as an empty string.
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetShaderInfoLog(s, len, nullptr, log.data());
        Log::error(std::string("shader ") + name +
                   (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                   " does not compile: " + log.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

bool isGles() { return gGles; }
void setGles(bool gles) { gGles = gles; }
bool softwareRenderer() { return gSoftware; }
void setSoftwareRenderer(bool software) { gSoftware = software; }

unsigned compileProgram(const char* name, const char* vertexBody, const char* fragmentBody,
                        const char* attributes) {
    GLuint vs = compileStage(name, GL_VERTEX_SHADER, vertexBody);
    GLuint fs = compileStage(name, GL_FRAGMENT_SHADER, fragmentBody);
    // Both stages are compiled before this test, so mistakes in both reach the log in one run; the
    // stage that did compile is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    std::istringstream names(attributes ? attributes : "");
    std::string a;
    // An empty name still uses up its location: "aPos,,aUv" binds aPos to 0 and aUv to 2. Spaces
    // are not trimmed and would become part of the name. Bindings take effect only at linking, so
    // they must come before glLinkProgram.
    for (GLuint loc = 0; std::getline(names, a, ','); ++loc)
        if (!a.empty()) glBindAttribLocation(p, loc, a.c_str());
    glLinkProgram(p);
    // An attached shader is only marked for deletion; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len > 1 ? len : 1));
        glGetProgramInfoLog(p, len, nullptr, log.data());
        Log::error(std::string("shader ") + name + " does not link: " + log.data());
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// With height 3, output row 0 comes from source row 2. The buffers must not overlap, since memcpy
// is used; a width or height of zero or less copies nothing.
void flipRows(const unsigned char* src, unsigned char* dst, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width > 0 ? width : 0) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + row * static_cast<std::size_t>(y),
                    src + row * static_cast<std::size_t>(height - 1 - y), row);
}

bool checkErrors(const char* where) {
    bool clean = true;
    // GL can hold several error flags and hands back one per call, hence the loop until none is
    // left.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        std::ostringstream s;
        s << "GL error 0x" << std::hex << e << " in " << where;
        Log::error(s.str());
        clean = false;
    }
    return clean;
}

ColorTarget makeColorTarget(int width, int height, bool linear, bool stencil) {
    ColorTarget t;
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glGenTextures(1, &t.color);
    glBindTexture(GL_TEXTURE_2D, t.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only level 0 exists, so the filter must be one without mipmaps: GL's default minifying
    // filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenRenderbuffers(1, &t.depth);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    // The attachment point has to agree with the storage format chosen above, or the stencil bits
    // would not be attached.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, stencil ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT,
                              GL_RENDERBUFFER, t.depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) freeColorTarget(t);
    return t;
}

void freeColorTarget(ColorTarget& t) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.depth) glDeleteRenderbuffers(1, &t.depth);
    if (t.color) glDeleteTextures(1, &t.color);
    t = {};
}

}  // namespace kd::gl
