/*
 * Fills each member of Api by its own name through the loader, stopping at the first null result.
 */
#include "engine/render/gl/GlApi.h"

namespace engine::gl {

std::string Api::Load(Loader loader) {
    if (!loader) return "a GL loader";
#define TD_GL_LOAD(name)                                    \
    name = reinterpret_cast<decltype(name)>(loader(#name)); \
    if (!name) return #name;
    TD_GL_FUNCTIONS(TD_GL_LOAD)
#undef TD_GL_LOAD
    return "";
}

}  // namespace engine::gl
