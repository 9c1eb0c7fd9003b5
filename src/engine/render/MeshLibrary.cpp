/*
 * Builds each primitive mesh on first request and returns the stored one afterwards. The named
 * getters turn their parameters into a text key and pass Get a lambda, so a mesh is built only on
 * a miss.
 */
#include "engine/render/MeshLibrary.h"

#include <cstdio>

namespace engine {

namespace {
// %g drops trailing zeros, so Sphere(8, 12) is stored under "sphere:8:12"; a getter with one
// number leaves b at 0, as in "cone:16:0".
std::string Key(const char* name, float a, float b = 0) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s:%g:%g", name, a, b);
    return buf;
}
}  // namespace

// The returned reference points into the map. unordered_map keeps its elements in place when it
// rehashes, so adding meshes does not invalidate it. If build throws, nothing is stored.
const MeshRef& MeshLibrary::Get(const std::string& key, const std::function<MeshRef()>& build) {
    auto it = _meshes.find(key);
    if (it != _meshes.end()) return it->second;
    return _meshes.emplace(key, build()).first->second;
}

const MeshRef& MeshLibrary::Box() {
    return Get("box", [] { return primitives::Box(); });
}
const MeshRef& MeshLibrary::BevelBox(float bevel) {
    return Get(Key("bevelbox", bevel), [=] { return primitives::BevelBox(vec3(1), bevel); });
}
const MeshRef& MeshLibrary::Cylinder(int segments) {
    return Get(Key("cylinder", static_cast<float>(segments)),
               [=] { return primitives::Cylinder(0.5f, 1, segments); });
}
const MeshRef& MeshLibrary::Sphere(int rings, int segments) {
    return Get(Key("sphere", static_cast<float>(rings), static_cast<float>(segments)),
               [=] { return primitives::Sphere(0.5f, rings, segments); });
}
const MeshRef& MeshLibrary::Capsule(float height, int segments) {
    return Get(Key("capsule", height, static_cast<float>(segments)),
               [=] { return primitives::Capsule(0.5f, height, segments); });
}
const MeshRef& MeshLibrary::Cone(int segments) {
    return Get(Key("cone", static_cast<float>(segments)),
               [=] { return primitives::Cone(0.5f, 1, segments); });
}
const MeshRef& MeshLibrary::Plane() {
    return Get("plane", [] { return primitives::Plane(); });
}
const MeshRef& MeshLibrary::Quad() {
    return Get("quad", [] { return primitives::Quad(); });
}

}  // namespace engine
