#include "content/models/Scenery.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "content/models/Parts.h"

namespace content::models {

using engine::Color;
using engine::GameObject;
using engine::MeshShape;
using engine::Scene;
using engine::Transform;
using engine::vec3;

namespace {

// Across the road, outwards from its centre line (x): kerb, pavement, front gardens, houses.
constexpr float KerbOut = 0.3f;      // the road's raised edge
// Measured from the road's centre line, not from its edge: with the default half width of 4 the
// kerb ends at 4.3 and the pavement is 3.5 wide. A wider road eats into the pavement, while
// gardens and houses stay put.
constexpr float PavementOut = 7.8f;  // where the pavement ends and the gardens begin
constexpr float FacadeOut = 11.5f;   // the house fronts
constexpr float BackRowOut = 32.0f;  // the taller blocks behind
constexpr float CanalTop = -2.2f;    // the water under the road's gaps
// The road's top is y = 0; paving and grass lie slightly lower, in steps.
constexpr float PavementTop = -0.01f;
constexpr float GrassTop = -0.05f;
constexpr float Behind = 80.0f;  // how far the town reaches behind the road's start
constexpr float Ahead = 250.0f;  // and the ground past its end

const Color Asphalt{0.78f, 0.80f, 0.84f, 1};
const Color Kerb{0.98f, 0.72f, 0.2f, 1};
const Color Paving{0.86f, 0.83f, 0.78f, 1};
const Color PavingJoint{0.74f, 0.71f, 0.67f, 1};
const Color Grass{0.52f, 0.74f, 0.36f, 1};
const Color Water{0.10f, 0.34f, 0.62f, 1};
const Color DeepWater{0.04f, 0.16f, 0.34f, 1};
const Color Concrete{0.46f, 0.46f, 0.50f, 1};
const Color RailRed{0.88f, 0.20f, 0.18f, 1};
const Color RailWhite{0.97f, 0.97f, 0.97f, 1};
const Color Glass{0.36f, 0.52f, 0.68f, 1};
const Color Frame{0.97f, 0.96f, 0.93f, 1};
const Color Trunk{0.50f, 0.34f, 0.22f, 1};
const Color Steel{0.30f, 0.32f, 0.36f, 1};
const Color LampGlow{1.0f, 0.95f, 0.72f, 1};

// Palettes are indexed through Pick(size()), so each needs at least one entry. Adding a colour is
// enough to use it, but it also changes which colours an existing seed gives.
const std::array<Color, 7> Walls{{{0.96f, 0.86f, 0.70f, 1},
                                  {0.90f, 0.62f, 0.52f, 1},
                                  {0.70f, 0.80f, 0.92f, 1},
                                  {0.97f, 0.95f, 0.86f, 1},
                                  {0.74f, 0.86f, 0.70f, 1},
                                  {0.94f, 0.74f, 0.78f, 1},
                                  {0.98f, 0.82f, 0.45f, 1}}};
const std::array<Color, 4> Roofs{{{0.78f, 0.32f, 0.26f, 1},
                                  {0.40f, 0.40f, 0.46f, 1},
                                  {0.58f, 0.36f, 0.26f, 1},
                                  {0.30f, 0.46f, 0.62f, 1}}};
const std::array<Color, 5> Awnings{{{0.92f, 0.26f, 0.26f, 1},
                                    {0.20f, 0.55f, 0.90f, 1},
                                    {0.25f, 0.68f, 0.38f, 1},
                                    {0.98f, 0.62f, 0.15f, 1},
                                    {0.62f, 0.35f, 0.80f, 1}}};
const std::array<Color, 3> Leaves{
    {{0.30f, 0.62f, 0.28f, 1}, {0.38f, 0.70f, 0.30f, 1}, {0.26f, 0.55f, 0.32f, 1}}};
const std::array<Color, 4> Blocks{{{0.78f, 0.80f, 0.88f, 1},
                                   {0.86f, 0.80f, 0.74f, 1},
                                   {0.72f, 0.78f, 0.80f, 1},
                                   {0.90f, 0.86f, 0.80f, 1}}};

/// A small deterministic generator, so the town does not draw on the game's random numbers.
class Dice {
public:
    // A zero state would stay zero through the shifts and xors below and give 0 for ever, so a
    // zero seed is replaced by a fixed non-zero one.
    explicit Dice(std::uint32_t seed) : _state(seed ? seed : 0x9e3779b9u) {}
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    // An index from 0 to n - 1; n must be at least 1, since 0 would give -1.
    int Pick(int n) { return std::min(n - 1, static_cast<int>(Unit() * static_cast<float>(n))); }
    bool Chance(float p) { return Unit() < p; }

private:
    // One xorshift step. The top 24 bits, divided by 2^24, fit a float exactly and give a value
    // from 0 up to but not including 1, so Chance(0) never holds and Chance(1) always does.
    float Unit() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<float>(_state >> 8) / 16777216.0f;
    }
    std::uint32_t _state;
};

/// A box from corner `a` to corner `b`.
void Slab(Scene& scene, const char* name, Transform& t, vec3 a, vec3 b, Color color) {
    // The corners may come in either order: multiplying x by s = -1 swaps the near and far edge,
    // and without the sorting the size would turn negative.
    vec3 lo = glm::min(a, b), hi = glm::max(a, b);
    Part(scene, name, t, (lo + hi) * 0.5f, MeshShape::Box, hi - lo, color);
}

/// One house with its front to the road on side `s` (-1 left, 1 right), from z0 `width` long.
void House(Scene& scene, Transform& t, float s, float z0, float width, Dice& dice) {
    float depth = dice.Range(7, 10);
    // One to three floors of 2.7 on a base of 1.0, so the walls are 3.7, 6.4 or 9.1 high.
    float floors = static_cast<float>(1 + dice.Pick(3));
    float height = 1.0f + 2.7f * floors;
    float zc = z0 + width * 0.5f;
    float xc = s * (FacadeOut + depth * 0.5f);
    Color wall = Walls[dice.Pick(static_cast<int>(Walls.size()))];
    Part(scene, "House", t, vec3(xc, GrassTop + height * 0.5f, zc), MeshShape::Box,
         vec3(depth, height, width), wall);
    Part(scene, "Plinth", t, vec3(xc, GrassTop + 0.2f, zc), MeshShape::Box,
         vec3(depth + 0.12f, 0.4f, width + 0.12f), Darker(wall, 0.8f));
    Color roof = Roofs[dice.Pick(static_cast<int>(Roofs.size()))];
    // Seen from its end, the turned beam is as wide as its diagonal, depth + 0.5, so the eaves
    // overhang by 0.25 front and back. For a depth of 8 the side is about 6.0 and the ridge stands
    // 4.25 above the walls.
    if (dice.Chance(0.7f)) {
        // A ridge roof: a square beam turned 45 degrees, half of it sunk into the house.
        float side = (depth + 0.5f) / std::sqrt(2.0f);
        Part(scene, "Roof", t, vec3(xc, GrassTop + height, zc), MeshShape::Box,
             vec3(side, side, width + 0.4f), roof, vec3(0, 0, 45));
    } else {
        Part(scene, "Parapet", t, vec3(xc, GrassTop + height + 0.15f, zc), MeshShape::Box,
             vec3(depth + 0.3f, 0.3f, width + 0.3f), roof);
    }
    // Details on the front are layered towards the road, because coplanar faces would flicker. The
    // wall is at 11.5, the frames' front at 11.43, and the glass reaches 11.40 in windows and
    // 11.39 in shop fronts.
    float face = s * (FacadeOut - 0.04f);
    // About one window per 2.3 of width, spread evenly: a house 8 wide gets 3 columns with a pitch
    // of 2.67.
    int columns = std::max(1, static_cast<int>(width / 2.3f));
    float pitch = width / static_cast<float>(columns);
    bool shop = dice.Chance(0.55f);
    int firstFloor = 0;
    if (shop) {
        // A shop front: a wide window, a striped awning and a sign.
        firstFloor = 1;
        Part(scene, "Shop frame", t, vec3(face, 1.3f, zc), MeshShape::Box,
             vec3(0.06f, 2.1f, width - 1.0f), Frame);
        Part(scene, "Shop window", t, vec3(s * (FacadeOut - 0.08f), 1.25f, zc), MeshShape::Box,
             vec3(0.06f, 1.8f, width - 1.4f), Glass);
        Color awning = Awnings[dice.Pick(static_cast<int>(Awnings.size()))];
        // Stripes are about 0.9 wide, then stretched to fill the awning exactly: a width of 7
        // leaves 6.2, which makes 6 stripes of 1.03. The tilt takes the sign of s so that both
        // sides slope alike towards the road.
        int stripes = std::max(3, static_cast<int>((width - 0.8f) / 0.9f));
        float w = (width - 0.8f) / static_cast<float>(stripes);
        for (int i = 0; i < stripes; ++i)
            Part(
                scene, "Awning", t,
                vec3(s * (FacadeOut - 0.55f), 2.6f, z0 + 0.4f + w * (static_cast<float>(i) + 0.5f)),
                MeshShape::Box, vec3(1.2f, 0.08f, w), i % 2 ? Frame : awning, vec3(0, 0, s * 22));
        // The sign's top is at 3.525, just where the frames of the next floor's windows begin (4.2
        // - 0.675).
        if (floors > 1)
            Part(scene, "Sign", t, vec3(s * (FacadeOut - 0.06f), 3.25f, zc), MeshShape::Box,
                 vec3(0.08f, 0.55f, width * 0.6f), Darker(awning, 0.85f));
    } else {
        // The door takes the middle of the first column, the place the window loop leaves empty on
        // the ground floor.
        float dz = z0 + pitch * 0.5f;
        Part(scene, "Door", t, vec3(s * (FacadeOut - 0.05f), 1.0f, dz), MeshShape::Box,
             vec3(0.08f, 2.0f, 1.0f), Darker(roof, 0.8f));
    }
    for (int f = firstFloor; f < static_cast<int>(floors); ++f) {
        float y = 1.5f + 2.7f * static_cast<float>(f);
        for (int c = 0; c < columns; ++c) {
            if (!shop && f == 0 && c == 0) continue;  // the door
            float z = z0 + pitch * (static_cast<float>(c) + 0.5f);
            Part(scene, "Window frame", t, vec3(face, y, z), MeshShape::Box,
                 vec3(0.06f, 1.35f, 1.05f), Frame);
            Part(scene, "Window", t, vec3(s * (FacadeOut - 0.07f), y, z), MeshShape::Box,
                 vec3(0.06f, 1.15f, 0.85f), Glass);
        }
    }
}

// `at` is the foot of the trunk. The sizes scale with h, so the crown keeps its place on the trunk
// at any height.
void Tree(Scene& scene, Transform& t, vec3 at, Dice& dice) {
    float h = dice.Range(0.9f, 1.25f);
    Color leaves = Leaves[dice.Pick(static_cast<int>(Leaves.size()))];
    Part(scene, "Trunk", t, at + vec3(0, 0.9f * h, 0), MeshShape::Cylinder,
         vec3(0.28f, 1.8f * h, 0.28f), Trunk);
    Part(scene, "Crown", t, at + vec3(0, 2.7f * h, 0), MeshShape::Sphere, vec3(2.2f * h), leaves);
    // A factor above 1 makes Darker lighten, so the upper crown is the brighter one.
    Part(scene, "Crown", t, at + vec3(0.3f, 3.6f * h, -0.2f), MeshShape::Sphere, vec3(1.4f * h),
         Darker(leaves, 1.12f));
}

void Lamp(Scene& scene, Transform& t, float s, float z) {
    // This x is fixed and fits the default road: the post stands 0.45 outside the kerb, and the
    // arm carries the lamp back to x = 3.9, above the road's edge.
    float x = s * 4.75f;
    Part(scene, "Lamp foot", t, vec3(x, 0.15f, z), MeshShape::Cylinder, vec3(0.3f, 0.3f, 0.3f),
         Steel);
    Part(scene, "Lamp post", t, vec3(x, 2.2f, z), MeshShape::Cylinder, vec3(0.13f, 4.4f, 0.13f),
         Steel);
    Part(scene, "Lamp arm", t, vec3(x - s * 0.45f, 4.35f, z), MeshShape::Box,
         vec3(0.9f, 0.09f, 0.09f), Steel);
    Part(scene, "Lamp", t, vec3(x - s * 0.85f, 4.25f, z), MeshShape::Box, vec3(0.45f, 0.16f, 0.28f),
         LampGlow);
}

/// The stretches of [from, to) outside every gap.
std::vector<std::pair<float, float>> Outside(float from, float to,
                                             const std::vector<std::pair<float, float>>& gaps) {
    std::vector<std::pair<float, float>> pieces{{from, to}};
    for (auto [ga, gb] : gaps) {
        std::vector<std::pair<float, float>> next;
        for (auto [a, b] : pieces) {
            if (gb <= a || ga >= b) {
                next.push_back({a, b});
                continue;
            }
            if (ga > a) next.push_back({a, ga});
            if (gb < b) next.push_back({gb, b});
        }
        pieces = std::move(next);
    }
    return pieces;
}

/// A railing across the pavement at z, from the kerb outwards on side s: red and white posts
/// with two rails, so the broken pavement reads as closed.
void Railing(Scene& scene, Transform& t, float s, float z, float in) {
    const float length = PavementOut - in;
    const int posts = 5;
    for (int i = 0; i < posts; ++i) {
        float x = s * (in + 0.2f + (length - 0.4f) * static_cast<float>(i) / (posts - 1));
        Part(scene, "Railing post", t, vec3(x, 0.55f, z), MeshShape::Box, vec3(0.12f, 1.1f, 0.12f),
             i % 2 ? RailWhite : RailRed);
    }
    for (float y : {0.55f, 1.0f})
        Part(scene, "Railing", t, vec3(s * (in + length * 0.5f), y, z), MeshShape::Box,
             vec3(length, 0.1f, 0.08f), y > 0.8f ? RailRed : RailWhite);
}

/// A gap in the street from za to zb: the canal across the whole street, deep water below it
/// (seen from inside too, by what falls in), walls where the road and pavements end, railings.
void Gap(Scene& scene, Transform& t, float za, float zb, float half) {
    const float in = half + KerbOut;
    Slab(scene, "Canal", t, vec3(-PavementOut, CanalTop - 0.3f, za - 0.2f),
         vec3(PavementOut, CanalTop, zb + 0.2f), Water);
    // The water's depth: a box turned inside out, so its walls and floor face inwards and
    // whatever sinks into the canal looks at water, not at the void.
    const float deep = 60;
    Part(scene, "Canal depth", t, vec3(0, CanalTop - 0.3f - deep * 0.5f, (za + zb) * 0.5f),
         MeshShape::Box, vec3(-2 * PavementOut, deep, zb - za + 0.2f), DeepWater);
    // Under the gardens' edge on both sides, so no gap opens below the grass.
    for (float s : {-1.0f, 1.0f})
        Slab(scene, "Canal side", t, vec3(s * PavementOut, CanalTop - 0.3f, za),
             vec3(s * (PavementOut + 1.5f), GrassTop - 1, zb), Concrete);
    for (float z : {za, zb}) {
        const float face = z == za ? -0.15f : 0.15f;  // the walls stand under the ends
        Slab(scene, "Canal wall", t, vec3(-PavementOut, CanalTop - 0.3f, z - face),
             vec3(PavementOut, -1.0f, z + face), Concrete);
        for (float s : {-1.0f, 1.0f}) Railing(scene, t, s, z + (z == za ? -0.3f : 0.3f), in);
    }
}

// Each stretch is widened by `margin` at both ends, limits excluded: for 20 to 30 with a margin of
// 3, z = 18 is busy but 17 and 33 are free.
bool Busy(const std::vector<std::pair<float, float>>& busy, float z, float margin) {
    for (auto [a, b] : busy)
        if (z > a - margin && z < b + margin) return true;
    return false;
}

}  // namespace

GameObject& Street(Scene& scene, Transform& parent, const StreetPlan& plan) {
    GameObject& root = Node(scene, "Town", parent, vec3(0));
    Transform& t = root.GetTransform();
    Dice dice(plan.seed);
    const float half = plan.roadHalfWidth;
    const float from = plan.start - Behind;
    const float to = plan.end;

    // The road goes on behind its start, so its near end never shows.
    Slab(scene, "Road behind", t, vec3(-half, -0.5f, from), vec3(half, 0, plan.start), Asphalt);
    for (float z = plan.start - 4.5f; z > from; z -= 5)
        Slab(scene, "Dash", t, vec3(-0.09f, 0, z - 1), vec3(0.09f, 0.01f, z + 1),
             Color(1, 1, 1, 1));
    // Water under the road: where the road has a gap, the cart looks down into a canal.
    for (auto [za, zb] : plan.gaps) Gap(scene, t, za, zb, half);
    for (float s : {-1.0f, 1.0f}) {
        float in = half + KerbOut;
        Slab(scene, "Kerb behind", t, vec3(s * half, -0.5f, from), vec3(s * in, 0.25f, plan.start),
             Kerb);
        // The pavements break off where the road does.
        for (auto [a, b] : Outside(from, to, plan.gaps)) {
            Slab(scene, "Pavement", t, vec3(s * in, CanalTop - 0.3f, a),
                 vec3(s * PavementOut, PavementTop, b), Paving);
            for (float z = a; z < b - 0.1f; z += 4)
                Slab(scene, "Paving joint", t, vec3(s * in, PavementTop, z),
                     vec3(s * PavementOut, PavementTop + 0.012f, z + 0.08f), PavingJoint);
        }
        Slab(scene, "Grass", t, vec3(s * PavementOut, GrassTop - 1, from),
             vec3(s * 260, GrassTop, to + Ahead), Grass);
    }
    // The open square past the end of the road.
    Slab(scene, "Square", t, vec3(-PavementOut, GrassTop - 1, to),
         vec3(PavementOut, GrassTop, to + Ahead), Grass);

    for (int side = 0; side < 2; ++side) {
        float s = side == 0 ? -1.0f : 1.0f;
        for (float z = from; z < to + 40;) {
            float width = dice.Range(6, 10);
            House(scene, t, s, z, width, dice);
            z += width + (dice.Chance(0.3f) ? dice.Range(2, 5) : 0.0f);
        }
        for (float z = from + dice.Range(0, 6); z < to + 40; z += dice.Range(11, 16))
            Tree(scene, t, vec3(s * dice.Range(8.6f, 9.6f), 0, z), dice);
        for (float z = plan.start + 6; z < to - 35; z += 18)
            if (!Busy(plan.busy[side], z, 3) && !Busy(plan.gaps, z, 2)) Lamp(scene, t, s, z);
        // Taller blocks further back give the horizon a skyline.
        for (float z = from; z < to + 120;) {
            float width = dice.Range(10, 16);
            float height = dice.Range(10, 22);
            float depth = dice.Range(10, 14);
            float out = BackRowOut + dice.Range(0, 10);
            Slab(scene, "Block", t, vec3(s * out, GrassTop, z),
                 vec3(s * (out + depth), GrassTop + height, z + width),
                 Blocks[dice.Pick(static_cast<int>(Blocks.size()))]);
            z += width + dice.Range(1, 6);
        }
    }
    return root;
}

}  // namespace content::models
