/*
 * Holds the shader stages as raw strings that are joined into programs by matching `out` and `in`
 * names, so a varying renamed in one stage must be renamed in its partner. The lit pair shades
 * mesh instances and fades them into fog. The sky's vertex stage builds its triangle from
 * gl_VertexID alone and serves two fragment stages, the gradient and the offscreen picture. The UI
 * pair draws textured quads or distance-field shapes.
 */
#pragma once
// GLSL sources of the renderer, written once for "#version 300 es" and "#version 330 core"; the
// renderer puts the version line (and precision) in front.

namespace engine::shaders {

// Dividing the normal by the squared column lengths before multiplying by the matrix leaves the
// inverse scale: with x scaled by 2, 1 / 4 * 2 = 0.5. This holds only while the model's axes stay
// perpendicular, so shear would bend the lighting; the 1e-8 floor avoids dividing by zero on a
// flattened axis. Fog from 10 to 30 gives 0.5 at distance 20, and a range whose end is not beyond
// its start turns fog off.
inline constexpr const char* LitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform float uUnlit;
uniform vec3 uCameraPos;
uniform vec2 uFogRange;
out vec2 vUv;
out vec4 vColor;
out float vFog;
// Lighting is worked out per vertex: our meshes are low-poly with flat faces, so it looks the
// same as per pixel and leaves the fragment shader a texture fetch and two mixes.
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vec3 toEye = uCameraPos - world.xyz;
    vec3 light = vec3(1.0);
    if (uUnlit < 0.5) {
        mat3 m = mat3(model);
        // Inverse-transpose of rotation x scale, without an inverse.
        vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
        vec3 n = normalize(m * (aNormal / max(s2, vec3(1e-8))));
        // Double-sided faces seen from behind are lit as their other side.
        if (dot(n, toEye) < 0.0) n = -n;
        float diffuse = max(dot(n, -uLightDir), 0.0);
        light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5) + uLightColor * diffuse;
    }
    vColor = vec4(aColor.rgb * light, aColor.a);
    vUv = aUv;
    vFog = uFogRange.y > uFogRange.x
               ? clamp((length(toEye) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0)
               : 0.0;
    gl_Position = uViewProj * world;
}
)";

// Fog is mixed in after the texture and leaves alpha alone, so a see-through surface takes the
// fog's colour without turning solid. TEXTURED has to be defined ahead of this source for the
// texture to be sampled.
inline constexpr const char* LitFragment = R"(
in vec2 vUv;
in vec4 vColor;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 base = vColor * texture(uTexture, vUv);
#else
    vec4 base = vColor;
#endif
    fragColor = vec4(mix(base.rgb, uFogColor, vFog), base.a);
}
)";

// One triangle past the screen's corners; also draws the world's picture over the screen.
inline constexpr const char* SkyVertex = R"(
uniform mat4 uInvViewProj;
out vec2 vNdc;
out vec4 vNear;
out vec4 vFar;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    // The points on the near and far planes behind this corner, in homogeneous coordinates:
    // linear across the screen, so each pixel gets them interpolated, not two matrix products.
    vNear = uInvViewProj * vec4(p, -1.0, 1.0);
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    // On the far plane: drawn after the opaque scene, it fills only what nothing covered.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The divisions by w must stay here, since only the undivided points are linear across the screen.
// The zenith colour is reached at dir.y of about 0.71, and anything below the horizon clamps to
// the horizon colour.
inline constexpr const char* SkyFragment = R"(
in vec4 vNear;
in vec4 vFar;
uniform vec3 uZenith;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
    float t = clamp(dir.y * 1.4, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uZenith, sqrt(t)), 1.0);
}
)";

inline constexpr const char* UiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// A field value of 0.5 is the shape's edge, larger being inside. `w` follows the screen-space
// slope to keep edges about a pixel soft at any size, and its floor keeps smoothstep's two limits
// apart where the field is flat. An outline width of 0.2 moves the rim to 0.3, so d = 0.4 with w =
// 0.05 gives fill 0 and rim 1: pure outline colour.
inline constexpr const char* UiFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform float uDistanceField;
uniform vec4 uOutline;
uniform float uOutlineWidth;
out vec4 fragColor;
void main() {
    if (uDistanceField > 0.5) {
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.7, 0.01);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        if (uOutlineWidth > 0.0) {
            float edge = 0.5 - uOutlineWidth;
            float rim = smoothstep(edge - w, edge + w, d);
            vec4 c = mix(vec4(uOutline.rgb, uOutline.a * vColor.a), vColor, fill);
            fragColor = vec4(c.rgb, c.a * rim);
        } else {
            fragColor = vec4(vColor.rgb, vColor.a * fill);
        }
    } else {
        fragColor = vColor * texture(uTexture, vUv);
    }
}
)";

// The world's offscreen picture stretched over the whole screen, drawn with SkyVertex's
// triangle (depth test off).
inline constexpr const char* ScreenFragment = R"(
in vec2 vNdc;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vec4(texture(uTexture, vNdc * 0.5 + 0.5).rgb, 1.0);
}
)";

}  // namespace engine::shaders
