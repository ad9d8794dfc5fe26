#pragma once
// OpenGL for the desktop back end only (Mesa's libGL exports the core entry points).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <initializer_list>
#include <string>

namespace engine::gl {

// A linked program from vertex and fragment source; 0 (and a logged error) on failure.
GLuint Program(const char* vertex, const char* fragment, const std::string& name);

// Float attributes 0, 1, ... of the bound array buffer, interleaved, of these component counts.
void FloatAttributes(std::initializer_list<int> sizes);

}  // namespace engine::gl
