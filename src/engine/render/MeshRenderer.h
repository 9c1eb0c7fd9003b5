#pragma once
// Draws a low-poly primitive mesh on its object with a material instance of its own.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

enum class MeshShape { Box, RoundedBox, Cylinder, Sphere, Capsule, Cone, Plane };

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshShape shape, const vec3& size = vec3(1, 1, 1),
                          const Color& color = Color(1, 1, 1, 1))
        : _shape(shape), _size(size), _material(color) {}

    MeshShape Shape() const { return _shape; }
    void SetShape(MeshShape shape) { _shape = shape; }
    /// Extent of the mesh along the object's local axes, before the transform's scale.
    const vec3& Size() const { return _size; }
    void SetSize(const vec3& size) { _size = size; }

    /// This renderer's own material instance; changing it changes no other renderer.
    Material& GetMaterial() { return _material; }
    const Material& GetMaterial() const { return _material; }
    void SetMaterial(const Material& material) { _material = material; }

    std::string TypeName() const override { return "MeshRenderer"; }

private:
    MeshShape _shape = MeshShape::Box;
    vec3 _size{1, 1, 1};
    Material _material;
};

}  // namespace engine
