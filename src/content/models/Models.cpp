/*
 * Builds the look of the characters, carts, goods, street furniture, road pieces, gift box and sky
 * from primitive shapes in code. Apart from the sky, a builder puts a root node under the given
 * parent and hangs coloured parts on it, placed in the root's own space with y up and angles in
 * degrees. The result is usually that root; the ramp hands back its sloping slab instead, and the
 * character and gift box return structs of pointers to the pieces that callers need. A character's
 * limb pivots go on to CharacterPose, which turns them every frame after the build. The builders
 * keep no state of their own between calls: what they make lives in the scene.
 */
#include "content/models/Models.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "content/ItemLooks.h"
#include "content/models/CharacterPose.h"
#include "content/models/Parts.h"
#include "engine/core/Scene.h"
#include "engine/render/Light.h"
#include "engine/render/MeshLibrary.h"
#include "engine/render/MeshRenderer.h"

namespace content::models {

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::MeshShape;
using engine::Scene;
using engine::Transform;
using engine::vec2;
using engine::vec3;

// Builds a person about two units tall, standing on y = 0 and facing +z, around the six pivots
// that CharacterPose turns. Torso, head and arms hang under the hips, so leaning the hips carries
// them along. The legs hang under the root instead, so a lean does not move them, and a pose that
// lays the whole body down has to turn the legs by the same angle as the hips.
CharacterModel Character(Scene& scene, Transform& parent, const CharacterColors& c) {
    GameObject& root = Node(scene, "Body", parent, vec3(0));
    Transform& r = root.GetTransform();
    CharacterPose::Limbs limbs;
    // CharacterPose takes this height as the hips' rest height and adds its lift to it, so
    // changing it moves the upper body but not the legs, whose pivots have a height of their own.
    GameObject& hips = Node(scene, "Hips", r, vec3(0, 0.88f, 0));
    limbs.hips = &hips.GetTransform();
    CharacterModel model;
    model.root = &root;
    // The torso's component is kept in the model, so a caller can reach the shirt without
    // searching for it by name.
    model.body = &Part(scene, "Torso", hips.GetTransform(), vec3(0, 0.36f, 0),
                       MeshShape::RoundedBox, vec3(0.6f, 0.7f, 0.38f), c.shirt);
    Part(scene, "Belt", hips.GetTransform(), vec3(0, 0.04f, 0), MeshShape::RoundedBox,
         vec3(0.58f, 0.12f, 0.36f), c.trousers);
    // The pivot sits at the neck rather than in the middle of the face, so a nod swings the whole
    // head forward.
    GameObject& head = Node(scene, "Head", hips.GetTransform(), vec3(0, 0.74f, 0));
    limbs.head = &head.GetTransform();
    Transform& h = head.GetTransform();
    Part(scene, "Neck", h, vec3(0, 0.04f, 0), MeshShape::Cylinder, vec3(0.16f, 0.1f, 0.16f),
         c.skin);
    Part(scene, "Face", h, vec3(0, 0.27f, 0), MeshShape::Sphere, vec3(0.44f, 0.46f, 0.42f), c.skin);
    Part(scene, "Hair", h, vec3(0, 0.37f, -0.03f), MeshShape::Sphere, vec3(0.47f, 0.32f, 0.45f),
         c.hair);
    for (float x : {-0.09f, 0.09f})
        Part(scene, "Eye", h, vec3(x, 0.29f, 0.2f), MeshShape::Sphere, vec3(0.07f),
             Color(0.1f, 0.1f, 0.12f, 1));
    Part(scene, "Nose", h, vec3(0, 0.23f, 0.22f), MeshShape::Sphere, vec3(0.07f),
         Darker(c.skin, 0.9f));
    // Side -1 is left and +1 is right: the factor mirrors x, giving arms at -0.39 and 0.39 and
    // legs at -0.15 and 0.15.
    for (int side : {-1, 1}) {
        float x = 0.39f * static_cast<float>(side);
        GameObject& arm = Node(scene, side < 0 ? "Arm left" : "Arm right", hips.GetTransform(),
                               vec3(x, 0.64f, 0));
        (side < 0 ? limbs.armLeft : limbs.armRight) = &arm.GetTransform();
        // The arm's parts lie below the pivot, at negative y, so turning the pivot swings the arm
        // from the shoulder instead of spinning it about its middle.
        Part(scene, "Sleeve", arm.GetTransform(), vec3(0, -0.14f, 0), MeshShape::Capsule,
             vec3(0.19f, 0.34f, 0.19f), c.shirt);
        Part(scene, "Forearm", arm.GetTransform(), vec3(0, -0.42f, 0), MeshShape::Capsule,
             vec3(0.15f, 0.34f, 0.15f), c.skin);
        Part(scene, "Hand", arm.GetTransform(), vec3(0, -0.62f, 0), MeshShape::Sphere, vec3(0.17f),
             c.skin);
        float lx = 0.15f * static_cast<float>(side);
        // The parent is the root, not the hips; under the hips the legs would swing backwards
        // whenever a pose leans the body forward.
        GameObject& leg = Node(scene, side < 0 ? "Leg left" : "Leg right", r, vec3(lx, 0.86f, 0));
        (side < 0 ? limbs.legLeft : limbs.legRight) = &leg.GetTransform();
        Part(scene, "Thigh", leg.GetTransform(), vec3(0, -0.38f, 0), MeshShape::RoundedBox,
             vec3(0.22f, 0.76f, 0.26f), c.trousers);
        // The sole lands on the ground: 0.86 for the pivot, less 0.8, less half the shoe's 0.12
        // height, is 0. Change the pivot's height and this offset together.
        Part(scene, "Shoe", leg.GetTransform(), vec3(0, -0.8f, 0.05f), MeshShape::RoundedBox,
             vec3(0.22f, 0.12f, 0.36f), c.shoes);
    }
    // The limbs have to be in place before CharacterPose::Start runs, because it reads the hips'
    // rest height from them. Set later, the rest height would stay 0 and the hips would sink from
    // 0.88 to about the ground.
    root.AddComponent<CharacterPose>().SetLimbs(limbs);
    root.AddComponent<engine::BlobShadow>(0.45f, 0.35f, 0.0f);
    return model;
}

// A Character in fixed colours. Only shirt, trousers and hair are chosen here; skin and shoes keep
// the defaults of CharacterColors.
CharacterModel Buyer(Scene& scene, Transform& parent) {
    CharacterColors c;
    c.shirt = Color(1, 1, 1, 1);
    c.trousers = Color(0.28f, 0.30f, 0.36f, 1);
    c.hair = Color(0.12f, 0.10f, 0.10f, 1);
    return Character(scene, parent, c);
}

// Builds the cart outwards from the inner box of its bed. The lambdas turn a part's thickness into
// a centre line that leaves its inner face exactly on the bed's wall, so parts of different
// thickness can share a wall without reaching into the goods' space.
engine::GameObject& Cart(Scene& scene, Transform& parent) {
    // The basket's inside is the cart's bed, whose walls the goods ride against: x within
    // +-InX, z from InBack to InFront, floor at y = Floor, rim at Rim. Every part stays outside
    // it. The sides are see-through wire mesh on a chrome frame.
    const Color chrome{0.84f, 0.87f, 0.92f, 1};
    const Color plastic{0.92f, 0.22f, 0.22f, 1};
    const Color rubber{0.14f, 0.14f, 0.16f, 1};
    const Color hub{0.60f, 0.62f, 0.66f, 1};
    // The derived values follow from these: the bed is 1.8 long with its middle at z = 0.2, and
    // its walls are 0.8 high with their middle at y = 1.0.
    constexpr float InX = 0.75f, InBack = -0.70f, InFront = 1.10f, Floor = 0.6f, Rim = 1.4f;
    constexpr float Mesh = 0.02f, Rail = 0.07f, Post = 0.05f, Bumper = 0.12f;
    constexpr float Mid = (InBack + InFront) * 0.5f, Long = InFront - InBack;
    constexpr float Wall = Rim - Floor, WallY = (Floor + Rim) * 0.5f;
    // Centre lines of a part `thick` thick lying against the bed from outside.
    auto sideX = [](float thick) { return InX + thick * 0.5f; };
    // A Post 0.05 thick gets z = -0.70 - 0.025 = -0.725, so it covers -0.75 to -0.70 and only
    // touches the bed.
    auto backZ = [](float thick) { return InBack - thick * 0.5f; };
    auto frontZ = [](float thick) { return InFront + thick * 0.5f; };
    GameObject& root = Node(scene, "Cart look", parent, vec3(0));
    Transform& t = root.GetTransform();
    auto mesh = [&](vec3 pos, vec3 size) {
        auto& r = Part(scene, "Wire mesh", t, pos, MeshShape::Box, size, chrome);
        // The texture is asked for by name, so renaming the sprite means changing this string as
        // well.
        r.GetMaterial().SetMainTexture("wire_mesh");
        r.GetMaterial().SetTransparent(true);
    };
    // Width from outer face to outer face of the side rails: 2 * 0.785 + 0.07 = 1.64. The cross
    // rails and the handle use it to end flush with them.
    const float wide = 2 * sideX(Rail) + Rail;
    // The plate is 0.04 thick and centred 0.02 below Floor, so its upper face is the bed's floor
    // at 0.6.
    Part(scene, "Floor", t, vec3(0, Floor - 0.02f, Mid), MeshShape::Box, vec3(2 * InX, 0.04f, Long),
         Color(0.55f, 0.58f, 0.64f, 1));
    for (float s : {-1.0f, 1.0f}) mesh(vec3(s * sideX(Mesh), WallY, Mid), vec3(Mesh, Wall, Long));
    mesh(vec3(0, WallY, frontZ(Mesh)), vec3(2 * InX, Wall, Mesh));
    mesh(vec3(0, WallY, backZ(Mesh)), vec3(2 * InX, Wall, Mesh));
    // The frame: rails round the rim and the floor, posts at the corners, red corner bumpers.
    for (float y : {Floor - Rail * 0.5f, Rim + Rail * 0.5f}) {
        // The side rails run one rail thickness past the bed at both ends, 1.94 in total, which
        // closes the corners where they meet the cross rails.
        for (float s : {-1.0f, 1.0f})
            Part(scene, "Rail", t, vec3(s * sideX(Rail), y, Mid), MeshShape::Box,
                 vec3(Rail, Rail, Long + 2 * Rail), chrome);
        for (float z : {backZ(Rail), frontZ(Rail)})
            Part(scene, "Rail", t, vec3(0, y, z), MeshShape::Box, vec3(wide, Rail, Rail), chrome);
    }
    for (float s : {-1.0f, 1.0f})
        for (float z : {backZ(Post), frontZ(Post)}) {
            // A post is just as high as the wall and fills the gap between the floor rail, which
            // ends at 0.6, and the rim rail, which starts at 1.4.
            Part(scene, "Post", t, vec3(s * sideX(Post), WallY, z), MeshShape::Box,
                 vec3(Post, Wall, Post), chrome);
            // The loop's z was worked out for a post's thickness, so here it only tells back from
            // front; the bumper then takes the centre line for its own 0.12, z = -0.76 or 1.16.
            Part(scene, "Bumper", t,
                 vec3(s * sideX(Bumper), Rim + Bumper * 0.5f,
                      z < Mid ? backZ(Bumper) : frontZ(Bumper)),
                 MeshShape::Box, vec3(Bumper), plastic);
        }
    // The handle the character pushes: a red grip on two chrome arms rising from the back.
    Part(scene, "Handle", t, vec3(0, 1.5f, -0.98f), MeshShape::Cylinder, vec3(0.1f, wide, 0.1f),
         plastic, vec3(0, 0, 90));
    for (float s : {-1.0f, 1.0f})
        Part(scene, "Handle arm", t, vec3(s * sideX(Rail), 1.47f, -0.86f), MeshShape::Box,
             vec3(0.05f, 0.05f, 0.3f), chrome, vec3(-20, 0, 0));
    // The chassis under the floor: two rails, struts up to the basket, a caster at each corner.
    for (float x : {-0.6f, 0.6f}) {
        // The chassis, struts and wheels are placed by plain numbers, not from the bed's
        // constants, so they have to be moved by hand if the bed changes.
        Part(scene, "Chassis", t, vec3(x, 0.24f, 0.22f), MeshShape::Box, vec3(0.06f, 0.05f, 1.6f),
             chrome);
        for (float z : {-0.55f, 0.95f}) {
            // The strut covers y from 0.24 to 0.56, from the middle of the chassis rail to the
            // underside of the floor plate.
            Part(scene, "Strut", t, vec3(x, 0.4f, z * 0.9f + 0.05f), MeshShape::Box,
                 vec3(0.05f, 0.32f, 0.05f), chrome);
            Part(scene, "Swivel", t, vec3(x, 0.2f, z), MeshShape::Cylinder,
                 vec3(0.09f, 0.06f, 0.09f), hub);
            Part(scene, "Fork", t, vec3(x, 0.15f, z - 0.03f), MeshShape::Box,
                 vec3(0.11f, 0.1f, 0.06f), hub);
            // A cylinder's axis is its y, so the 90 degree turn about z lays the axle along x; the
            // size is given before the turn, with the 0.07 as tread width. Radius 0.1 at height
            // 0.1 makes the wheel touch the ground, and the 0.05 shift makes it trail its swivel.
            Part(scene, "Wheel", t, vec3(x, 0.1f, z - 0.05f), MeshShape::Cylinder,
                 vec3(0.2f, 0.07f, 0.2f), rubber, vec3(0, 0, 90));
            // Slightly wider than the wheel, 0.09 against 0.07, so the hub shows by 0.01 on either
            // side of it.
            Part(scene, "Hub", t, vec3(x, 0.1f, z - 0.05f), MeshShape::Cylinder,
                 vec3(0.09f, 0.09f, 0.09f), hub, vec3(0, 0, 90));
        }
    }
    root.AddComponent<engine::BlobShadow>(1.2f, 0.3f, 0.0f);
    return root;
}

// The cart after a crash: a few loose panels at fixed positions and angles, so each wreck looks
// the same. It shares no dimensions with Cart, and changes to the cart's shape or colours have to
// be repeated here by hand.
engine::GameObject& CartWreck(Scene& scene, Transform& parent) {
    const Color panel{0.66f, 0.69f, 0.74f, 1};  // the bent wire panels, dull
    const Color metal{0.62f, 0.64f, 0.68f, 1};
    GameObject& root = Node(scene, "Wreck look", parent, vec3(0));
    Transform& t = root.GetTransform();
    Part(scene, "Floor", t, vec3(0.1f, 0.12f, 0.2f), MeshShape::Box, vec3(1.5f, 0.08f, 1.8f), panel,
         vec3(4, 20, -6));
    Part(scene, "Side", t, vec3(-0.9f, 0.25f, 0.1f), MeshShape::Box, vec3(0.06f, 0.8f, 1.9f), panel,
         vec3(10, 15, 70));
    Part(scene, "Side", t, vec3(1.0f, 0.3f, 0.4f), MeshShape::Box, vec3(0.06f, 0.8f, 1.9f), panel,
         vec3(-8, 30, -60));
    Part(scene, "Front", t, vec3(0.2f, 0.45f, 1.2f), MeshShape::Box, vec3(1.6f, 0.8f, 0.06f), panel,
         vec3(35, 10, 8));
    Part(scene, "Handle", t, vec3(-0.4f, 0.1f, -1.1f), MeshShape::Cylinder,
         vec3(0.09f, 1.5f, 0.09f), Color(0.85f, 0.22f, 0.22f, 1), vec3(0, 35, 85));
    // Left without a turn, the wheel keeps its axis upright and so lies flat on its side.
    Part(scene, "Wheel", t, vec3(1.1f, 0.1f, -0.7f), MeshShape::Cylinder, vec3(0.26f, 0.1f, 0.26f),
         Color(0.14f, 0.14f, 0.16f, 1));
    Part(scene, "Rim", t, vec3(0, 0.2f, -0.4f), MeshShape::Box, vec3(1.6f, 0.09f, 0.09f), metal,
         vec3(0, -25, 15));
    return root;
}

// Builds one item of goods by its model name, in a box one unit large that the root's scale
// stretches to the size. A name that is not in ItemModels throws std::invalid_argument. The colour
// goes to the main body, while labels, caps and leaves mostly have fixed colours.
engine::GameObject& Goods(Scene& scene, Transform& parent, const std::string& model, vec3 size,
                          Color color) {
    // The name is checked before the first node is created, so a throw leaves no half-built object
    // in the scene.
    if (std::find(content::ItemModels.begin(), content::ItemModels.end(), model) ==
        content::ItemModels.end())
        throw std::invalid_argument("Goods: no goods model named \"" + model + "\"");
    // Built one unit large, standing on y = 0, then scaled to the size.
    GameObject& root = Node(scene, "Goods look", parent, vec3(0));
    // The scale applies to the children's positions as well as their sizes: with size.y = 0.4, a
    // fruit centred at 0.5 ends up centred at 0.2.
    root.GetTransform().SetLocalScale(size);
    Transform& t = root.GetTransform();
    const Color green{0.25f, 0.6f, 0.2f, 1};
    if (model == "tomatoes" || model == "apples") {
        Part(scene, "Fruit", t, vec3(0, 0.5f, 0), MeshShape::Sphere, vec3(1, 0.92f, 1), color);
        Part(scene, "Stem", t, vec3(0, 0.98f, 0), MeshShape::Cylinder, vec3(0.1f, 0.2f, 0.1f),
             model == "apples" ? Color(0.4f, 0.25f, 0.1f, 1) : green);
        if (model == "apples")
            Part(scene, "Leaf", t, vec3(0.14f, 1.0f, 0), MeshShape::Sphere,
                 vec3(0.3f, 0.06f, 0.16f), green, vec3(0, 0, 20));
        else
            Part(scene, "Leaves", t, vec3(0, 0.95f, 0), MeshShape::Cone, vec3(0.5f, 0.12f, 0.5f),
                 green);
    } else if (model == "milk") {
        Part(scene, "Carton", t, vec3(0, 0.375f, 0), MeshShape::Box, vec3(1, 0.75f, 1), color);
        // At 1.02 wide the label stands 0.01 off the carton on each side; at equal width the faces
        // would coincide and flicker.
        Part(scene, "Label", t, vec3(0, 0.4f, 0), MeshShape::Box, vec3(1.02f, 0.3f, 1.02f),
             Color(0.2f, 0.5f, 0.95f, 1));
        // The gable: a box turned on its edge, flattened so that its ridge tops the unit.
        GameObject& gable = Node(scene, "Gable", t, vec3(0, 0.75f, 0));
        // The flattening needs a node of its own above the roof, so that it acts after the 45
        // degree turn. A square with a 0.7071 side has a diagonal of 1, as wide as the carton;
        // halved in height, its upper half rises 0.25 above 0.75 and ends at 1.
        gable.GetTransform().SetLocalScale(vec3(1, 0.5f, 1));
        Part(scene, "Roof", gable.GetTransform(), vec3(0), MeshShape::Box,
             vec3(0.7071f, 0.7071f, 1.0f), Color(0.2f, 0.5f, 0.95f, 1), vec3(0, 0, 45));
    } else if (model == "bread") {
        Part(scene, "Loaf", t, vec3(0, 0.5f, 0), MeshShape::RoundedBox, vec3(1, 1, 1), color);
        // The cuts sit at z = -0.25, 0 and 0.25, and their tops reach 1.01, just proud of the
        // loaf's top at 1.
        for (int i = 0; i < 3; ++i)
            Part(scene, "Cut", t, vec3(0, 0.99f, -0.25f + 0.25f * static_cast<float>(i)),
                 MeshShape::Box, vec3(0.6f, 0.04f, 0.08f), Color(0.98f, 0.86f, 0.6f, 1));
    } else if (model == "juice") {
        // The pieces overlap a little going up, so no gap shows: bottle to 0.72, shoulder 0.70 to
        // 0.86, neck 0.83 to 0.93, cap 0.92 to 1.
        Part(scene, "Bottle", t, vec3(0, 0.36f, 0), MeshShape::Cylinder, vec3(1, 0.72f, 1), color);
        Part(scene, "Shoulder", t, vec3(0, 0.78f, 0), MeshShape::Cone, vec3(1, 0.16f, 1), color);
        Part(scene, "Neck", t, vec3(0, 0.88f, 0), MeshShape::Cylinder, vec3(0.36f, 0.1f, 0.36f),
             color);
        Part(scene, "Cap", t, vec3(0, 0.96f, 0), MeshShape::Cylinder, vec3(0.42f, 0.08f, 0.42f),
             Color(0.95f, 0.25f, 0.25f, 1));
        Part(scene, "Label", t, vec3(0, 0.38f, 0), MeshShape::Cylinder, vec3(1.03f, 0.3f, 1.03f),
             Color(1, 0.95f, 0.6f, 1));
    } else if (model == "cheese") {
        // A wedge: a three-sided prism lying on its side.
        auto& lib = scene.GetOrAddSystem<engine::MeshLibrary>();
        // Three segments make the cylinder a triangular prism. A triangle within a circle of
        // radius 0.5 has its sides 0.25 from the centre, which is how far the node below is raised
        // to rest a side on y = 0.
        engine::MeshRef wedge =
            lib.Get("wedge", [] { return engine::primitives::Cylinder(0.5f, 1, 3); });
        Node(scene, "Wedge", t, vec3(0, 0.25f, 0), vec3(0, 0, 90))
            .AddComponent<MeshRenderer>(wedge, color)
            .GetTransform()
            .SetLocalScale(vec3(1.0f, 1, 1.0f));
        for (float x : {-0.2f, 0.15f})
            Part(scene, "Hole", t, vec3(x, 0.3f, 0.43f), MeshShape::Sphere, vec3(0.14f),
                 Darker(color, 0.8f));
    } else {
        // A name that is in ItemModels but has no shape above ends here as a plain box, so a newly
        // listed model shows up without an error.
        Part(scene, "Box", t, vec3(0, 0.5f, 0), MeshShape::RoundedBox, vec3(1), color);
    }
    return root;
}

// Builds a counter that runs along z under a striped awning. The facing is meant to be 1 or -1 and
// mirrors the stand along x: tall posts stand at the back, short ones at the front, and the awning
// slopes down to the front. It also scales the offsets, so 0 would put both pairs of posts on one
// line.
engine::GameObject& ShopStand(Scene& scene, Transform& parent, float width, Color awning,
                              float facing) {
    const Color wood{0.72f, 0.50f, 0.30f, 1};
    const Color top{0.86f, 0.68f, 0.45f, 1};
    GameObject& root = Node(scene, "Stand look", parent, vec3(0));
    Transform& t = root.GetTransform();
    Part(scene, "Counter", t, vec3(0, 0.45f, 0), MeshShape::Box, vec3(1.6f, 0.9f, width), wood);
    Part(scene, "Counter top", t, vec3(0, 0.93f, 0), MeshShape::Box,
         vec3(1.75f, 0.08f, width + 0.15f), top);
    for (float z : {-width * 0.5f, width * 0.5f}) {
        Part(scene, "Post", t, vec3(-0.7f * facing, 1.6f, z), MeshShape::Cylinder,
             vec3(0.12f, 3.2f, 0.12f), wood);
        Part(scene, "Post", t, vec3(0.7f * facing, 1.35f, z), MeshShape::Cylinder,
             vec3(0.12f, 2.7f, 0.12f), wood);
    }
    // Stripes are about half a unit wide, and at least three, which also keeps the division below
    // from dividing by zero. A width of 4 gives 8 stripes over 4.4, each 0.55 wide.
    int stripes = std::max(3, static_cast<int>(width / 0.5f));
    float w = (width + 0.4f) / static_cast<float>(stripes);
    for (int i = 0; i < stripes; ++i) {
        // Centre of stripe i, counted from the awning's end, which hangs 0.2 past the counter's
        // width: for a width of 4 the first is at -2.2 + 0.275 = -1.925.
        float z = -(width + 0.4f) * 0.5f + w * (static_cast<float>(i) + 0.5f);
        Color c = i % 2 ? Color(1, 1, 1, 1) : awning;
        Part(scene, "Awning", t, vec3(0, 3.0f, z), MeshShape::Box, vec3(2.0f, 0.08f, w), c,
             vec3(0, 0, -14 * facing));
        // The awning's front edge drops by about 0.24, to 2.76, and the valance reaches up to 2.77
        // to meet it. Changing the slope means moving this too.
        Part(scene, "Valance", t, vec3(1.0f * facing, 2.62f, z), MeshShape::Box,
             vec3(0.04f, 0.3f, w), c);
    }
    return root;
}

// Builds a sign on a post, with its face towards -z. The height is that of the panel's lower edge,
// not its middle: with height 1.5 and size.y 1 the panel covers y from 1.5 to 2.5.
engine::GameObject& Board(Scene& scene, Transform& parent, vec2 size, float height, Color color) {
    GameObject& root = Node(scene, "Board look", parent, vec3(0));
    Transform& t = root.GetTransform();
    Part(scene, "Post", t, vec3(0, height * 0.5f, 0.08f), MeshShape::Cylinder,
         vec3(0.1f, height, 0.1f), Color(0.45f, 0.45f, 0.5f, 1));
    Part(scene, "Frame", t, vec3(0, height + size.y * 0.5f, 0), MeshShape::RoundedBox,
         vec3(size.x + 0.12f, size.y + 0.12f, 0.12f), Darker(color, 0.6f));
    // The panel's front is at z = -0.08 and the frame's at -0.06, so the colour stands clear of
    // the frame instead of being buried in it.
    Part(scene, "Panel", t, vec3(0, height + size.y * 0.5f, -0.04f), MeshShape::Box,
         vec3(size.x, size.y, 0.08f), color);
    return root;
}

engine::GameObject& Zone(Scene& scene, Transform& parent, vec2 size, Color color) {
    GameObject& root = Node(scene, "Zone look", parent, vec3(0, 0.02f, 0));
    auto& r = root.AddComponent<MeshRenderer>(MeshShape::Plane, vec3(size.x, 1, size.y),
                                              Color(vec3(color), 0.35f));
    r.GetMaterial().SetUnlit(true);
    r.GetMaterial().SetMainTexture("rounded");
    return root;
}

// Builds a striped barrier along x, centred on the parent. The stripe count follows the width, so
// the stripes always fill it exactly: a width of 2 gives 4 stripes of 0.5, and a narrow one still
// gets three.
engine::GameObject& Barrier(Scene& scene, Transform& parent, float width) {
    GameObject& root = Node(scene, "Barrier look", parent, vec3(0));
    Transform& t = root.GetTransform();
    int n = std::max(3, static_cast<int>(width / 0.45f));
    float w = width / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        Part(scene, "Stripe", t, vec3(-width * 0.5f + w * (static_cast<float>(i) + 0.5f), 0.85f, 0),
             MeshShape::Box, vec3(w, 0.4f, 0.14f),
             i % 2 ? Color(1, 1, 1, 1) : Color(0.92f, 0.18f, 0.15f, 1));
    // The legs stand 0.15 in from the ends and reach up to 0.9, inside the plank that starts at
    // 0.65.
    for (float x : {-width * 0.5f + 0.15f, width * 0.5f - 0.15f}) {
        Part(scene, "Leg", t, vec3(x, 0.45f, 0), MeshShape::Box, vec3(0.1f, 0.9f, 0.1f),
             Color(0.3f, 0.3f, 0.32f, 1));
        Part(scene, "Foot", t, vec3(x, 0.04f, 0), MeshShape::Box, vec3(0.14f, 0.08f, 0.7f),
             Color(0.3f, 0.3f, 0.32f, 1));
    }
    return root;
}

engine::GameObject& TrafficCone(Scene& scene, Transform& parent) {
    GameObject& root = Node(scene, "Cone look", parent, vec3(0));
    Transform& t = root.GetTransform();
    const Color orange{1, 0.45f, 0.1f, 1};
    Part(scene, "Base", t, vec3(0, 0.04f, 0), MeshShape::RoundedBox, vec3(0.7f, 0.08f, 0.7f),
         orange);
    Part(scene, "Cone", t, vec3(0, 0.5f, 0), MeshShape::Cone, vec3(0.5f, 0.9f, 0.5f), orange);
    // At the band's lower edge, y = 0.44, the cone is about 0.28 across, so a band 0.3 across
    // stays outside it over its whole height.
    Part(scene, "Band", t, vec3(0, 0.5f, 0), MeshShape::Cylinder, vec3(0.3f, 0.12f, 0.3f),
         Color(1, 1, 1, 1));
    return root;
}

// Builds three bundles of notes, each turned 8 degrees further than the one below, with a band
// round them and a coin on top.
engine::GameObject& Cash(Scene& scene, Transform& parent) {
    GameObject& root = Node(scene, "Cash look", parent, vec3(0));
    Transform& t = root.GetTransform();
    const Color note{0.35f, 0.75f, 0.35f, 1};
    for (int i = 0; i < 3; ++i)
        Part(scene, "Notes", t, vec3(0, 0.06f + 0.1f * static_cast<float>(i), 0), MeshShape::Box,
             vec3(0.9f, 0.08f, 0.5f), i % 2 ? Darker(note, 0.85f) : note,
             vec3(0, 8.0f * static_cast<float>(i), 0));
    Part(scene, "Band", t, vec3(0, 0.16f, 0), MeshShape::Box, vec3(0.2f, 0.3f, 0.52f),
         Color(0.95f, 0.85f, 0.3f, 1));
    // Turned 90 degrees about x, the coin stands on its edge: centre 0.55 less radius 0.25 is
    // 0.30, the top of the uppermost bundle.
    Part(scene, "Coin", t, vec3(0.1f, 0.55f, 0), MeshShape::Cylinder, vec3(0.5f, 0.08f, 0.5f),
         Color(1, 0.78f, 0.15f, 1), vec3(90, 0, 0));
    return root;
}

// Builds a pad with three arrows that point towards +z. Here size.x is the width along x and
// size.y the length along z, and the arrows scale with the pad.
engine::GameObject& Booster(Scene& scene, Transform& parent, vec2 size) {
    GameObject& root = Node(scene, "Booster look", parent, vec3(0));
    Transform& t = root.GetTransform();
    Part(scene, "Pad", t, vec3(0, 0.03f, 0), MeshShape::RoundedBox, vec3(size.x, 0.06f, size.y),
         Color(0.2f, 0.3f, 0.9f, 1));
    for (int i = 0; i < 3; ++i) {
        // The rows are at -0.3, 0 and 0.3 of the length: for a length of 2, at z = -0.6, 0 and
        // 0.6.
        float z = -size.y * 0.3f + size.y * 0.3f * static_cast<float>(i);
        for (int side : {-1, 1}) {
            // An arrow is two bars turned 35 degrees in opposite directions, so that their outer
            // ends swing back to -z and their inner ends form the tip.
            auto& arrow = Part(
                scene, "Arrow", t, vec3(0.22f * size.x * static_cast<float>(side) * 0.5f, 0.07f, z),
                MeshShape::Box, vec3(size.x * 0.3f, 0.03f, 0.16f), Color(1, 0.9f, 0.2f, 1),
                vec3(0, 35.0f * static_cast<float>(side), 0));
            arrow.GetMaterial().SetUnlit(true);
        }
    }
    return root;
}

// Builds a slope that rises towards +z, where length is the run along the ground, not the length
// of the slab. Unlike the other builders it returns the slab itself, so moving or turning the
// result leaves the sides and post behind.
engine::GameObject& Ramp(Scene& scene, Transform& parent, float width, float length, float height) {
    GameObject& root = Node(scene, "Ramp look", parent, vec3(0));
    Transform& t = root.GetTransform();
    // The slab is the hypotenuse, so that it spans both the run and the rise: length 4 and height
    // 3 give a slab of 5 at about 36.9 degrees. The factor turns radians into degrees.
    float slope = std::sqrt(length * length + height * height);
    float angle = std::atan2(height, length) * 57.29578f;
    auto& top = Part(scene, "Ramp top", t, vec3(0, height * 0.5f, 0), MeshShape::Box,
                     vec3(width, 0.12f, slope), Color(1, 1, 1, 1), vec3(-angle, 0, 0));
    top.GetMaterial().SetMainTexture("ramp_0");
    for (float x : {-width * 0.5f, width * 0.5f})
        Part(scene, "Ramp side", t, vec3(x, height * 0.5f - 0.1f, 0), MeshShape::Box,
             vec3(0.12f, 0.2f, slope), Color(0.35f, 0.35f, 0.4f, 1), vec3(-angle, 0, 0));
    // The post stands under the high end, set 0.1 back from it, and runs from the ground to the
    // full height.
    Part(scene, "Ramp post", t, vec3(0, height * 0.5f, length * 0.5f - 0.1f), MeshShape::Box,
         vec3(width * 0.9f, height, 0.15f), Color(0.35f, 0.35f, 0.4f, 1));
    return top.GetGameObject();
}

// Builds a stretch of road whose surface is at y = 0, centred on the parent along z. The edges lie
// outside the given width and rise 0.25 above the surface, so the whole width stays free to drive
// on.
engine::GameObject& RoadPlatform(Scene& scene, Transform& parent, float width, float length) {
    GameObject& root = Node(scene, "Road look", parent, vec3(0));
    Transform& t = root.GetTransform();
    // Half a unit thick and centred at -0.25, which puts the upper face at y = 0.
    auto& top = Part(scene, "Road top", t, vec3(0, -0.25f, 0), MeshShape::Box,
                     vec3(width, 0.5f, length), Color(0.78f, 0.80f, 0.84f, 1));
    (void)top;
    Part(scene, "Road base", t, vec3(0, -1.0f, 0), MeshShape::Box,
         vec3(width - 0.6f, 1.0f, length - 0.2f), Color(0.45f, 0.48f, 0.56f, 1));
    for (float x : {-width * 0.5f - 0.15f, width * 0.5f + 0.15f})
        Part(scene, "Edge", t, vec3(x, 0.0f, 0), MeshShape::Box, vec3(0.3f, 0.5f, length),
             Color(0.98f, 0.72f, 0.2f, 1));
    // The dashes are 5 apart and start 2.5 from the near end: a length of 20 puts them at z =
    // -7.5, -2.5, 2.5 and 7.5.
    for (float z = -length * 0.5f + 2.5f; z < length * 0.5f; z += 5)
        Part(scene, "Dash", t, vec3(0, 0.005f, z), MeshShape::Box, vec3(0.18f, 0.01f, 2.0f),
             Color(1, 1, 1, 1));
    return root;
}

// Builds two rows of square checks across the road. The square's side comes from the width, so the
// line's depth does too: a width of 4 gives 8 squares of 0.5 and a depth of 1, while 1.2 gives 4
// squares of 0.3 and a depth of 0.6.
engine::GameObject& FinishLine(Scene& scene, Transform& parent, float width) {
    GameObject& root = Node(scene, "Finish look", parent, vec3(0));
    Transform& t = root.GetTransform();
    int n = std::max(4, static_cast<int>(width / 0.5f));
    float w = width / static_cast<float>(n);
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < n; ++i)
            Part(scene, "Check", t,
                 vec3(-width * 0.5f + w * (static_cast<float>(i) + 0.5f), 0.01f,
                      (static_cast<float>(row) - 0.5f) * w),
                 MeshShape::Box, vec3(w, 0.02f, w),
                 (i + row) % 2 ? Color(0.1f, 0.1f, 0.12f, 1) : Color(1, 1, 1, 1));
    return root;
}

// Builds a gate over the road, with its pillars 0.3 outside the width. The checks are counted as
// in FinishLine, so for the same width they line up with those on the ground, though dark and
// white are swapped.
engine::GameObject& FinishArch(Scene& scene, Transform& parent, float width) {
    GameObject& root = Node(scene, "Finish arch", parent, vec3(0));
    Transform& t = root.GetTransform();
    int n = std::max(4, static_cast<int>(width / 0.5f));
    float w = width / static_cast<float>(n);
    // The arch is tall: its crossbar rides at about the running camera's height, so it stays up
    // by the horizon while the cart runs under it instead of sweeping across the screen.
    constexpr float Top = 12.5f;
    for (float x : {-width * 0.5f - 0.3f, width * 0.5f + 0.3f}) {
        Part(scene, "Pillar", t, vec3(x, Top * 0.5f, 0), MeshShape::Cylinder,
             vec3(0.45f, Top, 0.45f), Color(0.95f, 0.3f, 0.35f, 1));
        Part(scene, "Pillar foot", t, vec3(x, 0.3f, 0), MeshShape::Box, vec3(0.9f, 0.6f, 0.9f),
             Color(0.85f, 0.85f, 0.9f, 1));
    }
    // The banner covers y from 12 to 13.2, so the pillars, which end at 12.5, run up into it.
    Part(scene, "Banner", t, vec3(0, Top + 0.1f, 0), MeshShape::Box, vec3(width + 1.6f, 1.2f, 0.3f),
         Color(0.2f, 0.55f, 0.95f, 1));
    // The checks lie on the banner's -z face, at z = -0.15, so they are seen only from the side
    // the cart comes from when it runs towards +z.
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < n; ++i)
            Part(scene, "Banner check", t,
                 vec3(-width * 0.5f + w * (static_cast<float>(i) + 0.5f),
                      Top + 0.1f + (static_cast<float>(row) - 0.5f) * 0.4f, -0.16f),
                 MeshShape::Box, vec3(w, 0.4f, 0.02f),
                 (i + row) % 2 ? Color(1, 1, 1, 1) : Color(0.1f, 0.1f, 0.12f, 1));
    return root;
}

// Builds a wrapped box with four flaps and returns the pivots that open and shut them. A pivot's
// rotation has to go from zero to the close rotation passed for that same flap; any other end
// rotation leaves the flap askew.
GiftBoxModel GiftBox(Scene& scene, Transform& parent, float size, Color paper, Color ribbon,
                     vec3 leftClose, vec3 rightClose, vec3 forwardClose, vec3 backClose) {
    GiftBoxModel m;
    GameObject& root = Node(scene, "Gift look", parent, vec3(0));
    m.root = &root;
    Transform& t = root.GetTransform();
    float h = size * 0.5f;
    Part(scene, "Box", t, vec3(0, h, 0), MeshShape::Box, vec3(size), paper);
    // The ribbons are 1% larger than the box, so they stand slightly proud of the paper on its
    // faces.
    Part(scene, "Ribbon", t, vec3(0, h, 0), MeshShape::Box,
         vec3(size * 0.16f, size * 1.01f, size * 1.01f), ribbon);
    Part(scene, "Ribbon", t, vec3(0, h, 0), MeshShape::Box,
         vec3(size * 1.01f, size * 1.01f, size * 0.16f), ribbon);
    // Each flap hangs on a pivot on its top edge. The flap is made lying shut over the top and
    // turned back by its close rotation, so local rotation zero is open and the close rotation
    // shuts it.
    struct FlapShape {
        const char* name;
        vec3 hinge;
        vec3 closedOffset;  // flap centre from the hinge when shut
        vec3 closedSize;
        vec3 close;
        // Points at the field of the returned model that receives this flap's pivot; it is only
        // used while the model is still a local variable here.
        Transform** out;
    };
    // The left and right flaps shut one thickness above the hinges and the other two at twice
    // that, so they stack without cutting into each other: for size 1, from 0.02 to 0.06 and from
    // 0.06 to 0.10.
    float th = size * 0.04f;
    FlapShape flaps[] = {
        {"Flap left", vec3(-h, size, 0), vec3(h * 0.5f, th, 0), vec3(h, th, size), leftClose,
         &m.left},
        {"Flap right", vec3(h, size, 0), vec3(-h * 0.5f, th, 0), vec3(h, th, size), rightClose,
         &m.right},
        {"Flap forward", vec3(0, size, h), vec3(0, th * 2, -h * 0.5f), vec3(size, th, h),
         forwardClose, &m.forward},
        {"Flap back", vec3(0, size, -h), vec3(0, th * 2, h * 0.5f), vec3(size, th, h), backClose,
         &m.back},
    };
    for (const FlapShape& s : flaps) {
        GameObject& pivot = Node(scene, s.name, t, s.hinge);
        // The inverse cancels the pivot's close rotation: turned together they give no rotation at
        // all, and the flap's centre returns to closedOffset. The offset has to be turned as well
        // as the flap, or the flap would spin in place rather than swing on its hinge.
        engine::quat open = glm::inverse(engine::EulerToQuat(s.close));
        GameObject& flap = Node(scene, "Flap", pivot.GetTransform(), open * s.closedOffset);
        flap.GetTransform().SetLocalRotation(open);
        flap.AddComponent<MeshRenderer>(MeshShape::Box, s.closedSize, Darker(paper, 0.92f));
        *s.out = &pivot.GetTransform();
    }
    return m;
}

// Builds a flat board whose root carries the main renderer itself, so its colour is changed on the
// returned object and not on a child.
engine::GameObject& MultiplierBoard(Scene& scene, Transform& parent, float width) {
    GameObject& root = Node(scene, "Board body", parent, vec3(0));
    root.AddComponent<MeshRenderer>(MeshShape::RoundedBox, vec3(width, 0.35f, 1.6f),
                                    Color(0.2f, 0.4f, 1, 1));
    // The strip pokes out 0.01 past the board's -z edge and about 0.045 above its top, which keeps
    // it visible from both directions.
    Part(scene, "Trim", root.GetTransform(), vec3(0, 0.19f, -0.78f), MeshShape::Box,
         vec3(width * 0.98f, 0.06f, 0.06f), Color(1, 1, 1, 0.9f));
    return root;
}

// Creates the sky colours, fog and sun. It takes no parent: the object is made directly in the
// scene, with the sun as its child.
engine::GameObject& Sky(Scene& scene) {
    GameObject& root = scene.CreateObject("Sky");
    auto& env = root.AddComponent<engine::Environment>();
    env.skyZenith = Color(0.30f, 0.58f, 0.96f, 1);
    env.skyHorizon = Color(0.80f, 0.92f, 1.0f, 1);
    // Fog in the horizon's colour lets distant things fade into the sky rather than end at a
    // visible edge. This copies the value, so it has to come after skyHorizon is set.
    env.fogColor = env.skyHorizon;
    env.fogStart = 70;
    env.fogEnd = 160;
    GameObject& sun = scene.CreateObject("Sun", &root.GetTransform());
    sun.GetTransform().SetEulerAngles(vec3(50, -30, 0));
    sun.AddComponent<engine::DirectionalLight>();
    return root;
}

}  // namespace content::models
