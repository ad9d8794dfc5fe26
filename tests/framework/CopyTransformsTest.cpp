/*
 * Checks copying a pose from one object tree to another, pairing children by name at each level.
 * Each test builds an ethalon tree with distinct poses and a subject tree that differs in order or
 * content, copies once, and then looks for each pose on the subject. The number given to a pose
 * identifies it, so a wrong pairing shows up as the wrong number.
 */
#include "framework/CopyTransforms.h"

#include <string>

#include "engine/core/GameObject.h"
#include "tests/support/WorldFixture.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

class CopyTransformsTest : public testing_support::WorldTest {
protected:
    static Transform& Child(Transform& parent, const std::string& name) {
        return GameObject::Create(name, &parent)->transform();
    }
    // Spreads one number over the whole pose: k = 2 gives position (2, 4, 6), a turn of 20 degrees
    // about y and scale 2. Different k values therefore differ in all three parts.
    static void Place(Transform& t, float k) {
        t.SetLocalPosition({k, 2 * k, 3 * k});
        t.SetLocalRotation(Quaternion::Euler(0, 10 * k, 0));
        t.SetLocalScale({k, k, k});
    }
    static void ExpectPlaced(const Transform& t, float k) {
        EXPECT_TRUE(t.LocalPosition().Equals({k, 2 * k, 3 * k})) << t.gameObject().Name();
        EXPECT_TRUE(t.LocalScale().Equals({k, k, k})) << t.gameObject().Name();
        // The angle is compared with a small tolerance because it has passed through a quaternion.
        // The k values in use stay at 9 or below, so the expected angle never reaches 360.
        EXPECT_NEAR(10 * k, t.LocalEulerAngles().y, 1e-3) << t.gameObject().Name();
    }
};

}  // namespace

TEST_F(CopyTransformsTest, MatchesChildrenByNameWhenTheOrderDiffers) {
    Transform& ethalon = GameObject::Create("Car")->transform();
    Place(ethalon, 1);
    Transform& wheel = Child(ethalon, "Wheel");
    Place(wheel, 2);
    Place(Child(wheel, "Rim"), 3);
    Place(Child(ethalon, "Door"), 4);

    Transform& subject = GameObject::Create("Car(Clone)")->transform();
    // Pairing by index would give this door the wheel's pose, 2 instead of 4.
    Transform& door = Child(subject, "Door");  // the other order
    Transform& subjectWheel = Child(subject, "Wheel");
    Transform& rim = Child(subjectWheel, "Rim");

    framework::Utils::CopyTransforms(ethalon, subject);

    // The two roots are paired directly, although their names differ.
    ExpectPlaced(subject, 1);
    ExpectPlaced(subjectWheel, 2);
    ExpectPlaced(rim, 3);
    ExpectPlaced(door, 4);
}

TEST_F(CopyTransformsTest, SkipsAChildTheSubjectLostAndLeavesItsExtraChildrenAlone) {
    Transform& ethalon = GameObject::Create("Car")->transform();
    Place(Child(ethalon, "Hood"), 1);
    Place(Child(ethalon, "Bumper"), 2);  // knocked off the subject
    Place(Child(ethalon, "Trunk"), 3);

    Transform& subject = GameObject::Create("Car(Clone)")->transform();
    Transform& hood = Child(subject, "Hood");
    Transform& trunk = Child(subject, "Trunk");  // index 1 here, named differently from index 1 there
    Transform& sticker = Child(subject, "Sticker");
    Place(sticker, 9);

    framework::Utils::CopyTransforms(ethalon, subject);

    ExpectPlaced(hood, 1);
    // Index 1 in the ethalon is the bumper, so pairing by index would leave pose 2 here.
    ExpectPlaced(trunk, 3);
    ExpectPlaced(sticker, 9);
    // The bumper was not created on the subject, and the sticker was not removed.
    EXPECT_EQ(3, subject.ChildCount());
}
