/*
 * Compiles a vertex and a fragment stage, links them into one GL program and owns that program
 * until destruction. Create compiles the stages in turn and then links, and each failure leaves
 * GL's own log in the error string behind the shader's name and returns null. The stage objects
 * live only within Create.
 */
#include "engine/render/GlShader.h"

#include <epoxy/gl.h>

#include <vector>

namespace engine {

namespace {

// GL's length counts the closing zero. The buffer holds at least one zero byte, so an empty log
// still reads as an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    if (program) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    return std::string(text.data());
}

GLuint Compile(GLenum stage, const char* source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // The log has to be read before the shader is deleted; the 0 returned is never a valid shader
    // name, so Create can test for it.
    if (ok != GL_TRUE) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

std::unique_ptr<GlShader> GlShader::Create(const std::string& name, const char* vertexSource,
                                           const char* fragmentSource, std::string& error) {
    auto shader = std::make_unique<GlShader>(Key{});
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) {
        error = "shader " + name + ", " + error;
        return nullptr;
    }
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        error = "shader " + name + ", " + error;
        return nullptr;
    }
    shader->program_ = glCreateProgram();
    glAttachShader(shader->program_, vs);
    glAttachShader(shader->program_, fs);
    glLinkProgram(shader->program_);
    // Both stages are still attached, so GL only marks them here and frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(shader->program_, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "shader " + name + ", link: " + InfoLog(shader->program_, true);
        // Dropping the unique_ptr runs the destructor, which deletes the unlinked program.
        return nullptr;
    }
    return shader;
}

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

void GlShader::Use() const { glUseProgram(program_); }

int GlShader::Uniform(const char* name) const { return glGetUniformLocation(program_, name); }

} // namespace engine
