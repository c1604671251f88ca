#pragma once

#include <memory>
#include <string>

namespace engine {

// One linked GL program. Needs a current GL context for its whole life.
class GlShader {
    struct Key {};

public:
    explicit GlShader(Key) {}
    // Null with `error` filled (the compiler's log) when a stage fails to compile or link.
    static std::unique_ptr<GlShader> Create(const std::string& name, const char* vertexSource,
                                            const char* fragmentSource, std::string& error);
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    unsigned id() const { return program_; }
    void Use() const;
    // -1 when the program has no such active uniform (setting it then does nothing).
    int Uniform(const char* name) const;

private:
    unsigned program_ = 0;
};

} // namespace engine
