/*
 * Fills the function table by asking the loader for each listed name in turn, stopping at the
 * first null.
 */
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

std::string Api::Load(Loader loader) {
    if (!loader) return "a GL loader";
#define ENGINE_GL_LOAD(name)                                \
    name = reinterpret_cast<decltype(name)>(loader(#name)); \
    if (!name) return #name;
    ENGINE_GL_FUNCTIONS(ENGINE_GL_LOAD)
#undef ENGINE_GL_LOAD
    return "";
}

}  // namespace engine::gl
