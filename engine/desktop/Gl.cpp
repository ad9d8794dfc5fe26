/*
 * Builds shader programs from source and describes interleaved vertex data to GL. Program compiles
 * both stages through Compile, links them and hands the program to the caller, who owns it; on
 * failure it frees what it made and returns 0.
 */
#include "engine/desktop/Gl.h"

#include "engine/core/Log.h"

namespace engine::gl {

namespace {
GLuint Compile(GLenum type, const char* source, const std::string& name) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // Zeroed, so the message is still a valid string when the driver writes no log.
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Desktop: shader '" + name + "' does not compile: " + log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GLuint Program(const char* vertex, const char* fragment, const std::string& name) {
    // Both stages compile before either is checked, so one run logs the errors of both.
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, name), fs = Compile(GL_FRAGMENT_SHADER, fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // An attached shader is only marked here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Desktop: shader '" + name + "' does not link: " + log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// For sizes {2, 2, 4} the stride is 32 bytes and the offsets are 0, 8 and 16. The buffer and
// vertex array must be bound beforehand, since GL records both in these calls.
void FloatAttributes(std::initializer_list<int> sizes) {
    GLsizei stride = 0;
    for (int s : sizes) stride += s * static_cast<GLsizei>(sizeof(float));
    GLuint index = 0;
    size_t offset = 0;
    for (int s : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, s, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
        offset += static_cast<size_t>(s) * sizeof(float);
    }
}

}  // namespace engine::gl
