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
    for (GLuint loc = 0; std::getline(names, a, ','); ++loc)
        if (!a.empty()) glBindAttribLocation(p, loc, a.c_str());
    glLinkProgram(p);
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

void flipRows(const unsigned char* src, unsigned char* dst, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width > 0 ? width : 0) * 4;
    for (int y = 0; y < height; ++y)
        std::memcpy(dst + row * static_cast<std::size_t>(y),
                    src + row * static_cast<std::size_t>(height - 1 - y), row);
}

bool checkErrors(const char* where) {
    bool clean = true;
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        std::ostringstream s;
        s << "GL error 0x" << std::hex << e << " in " << where;
        Log::error(s.str());
        clean = false;
    }
    return clean;
}

}  // namespace kd::gl
