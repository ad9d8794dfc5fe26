// The shop's preview stage: camera travel, the turntable's swipe, and the dummy's outfit.
#include <gtest/gtest.h>

#include <memory>

#include "engine/input/VirtualInput.h"
#include "framework/GameItems.h"
#include "tests/ui/UiFixture.h"
#include "ui/PreviewManager.h"

// Gives each test a PreviewManager with a camera and a single known place, key 0, at the counter.
// Other keys have no transform, which the missing-place check relies on.
class Preview : public UiTest {
protected:
    PreviewManager& Make() {
        engine::GameObject* o = engine::GameObject::Create("PreviewManager");
        // Kept inactive until the camera and the place are set, so the manager does not wake with
        // its references empty.
        o->SetActive(false);
        auto* p = o->AddComponent<PreviewManager>();
        auto* camera = engine::GameObject::Create("PreviewCamera")->AddComponent<engine::Camera>();
        p->PreviewCamera.Reset(camera);
        counter_ = engine::GameObject::Create("Counter");
        counter_->transform().SetPosition({0, 1, 3});
        p->CamPositionsToTransforms.push_back({0, engine::Ref<engine::Transform>(&counter_->transform())});
        o->SetActive(true);
        return *p;
    }
    engine::GameObject* counter_ = nullptr;
};

TEST_F(Preview, TheSamePlaceTwiceDoesNotRestartTheTravel) {
    PreviewManager& p = Make();
    // The second argument is the distance kept from the place: the counter is at z = 3, so with
    // 0.5 the camera should stop at z = 2.5.
    p.MoveCameraTo(0, 0.5f);
    EXPECT_TRUE(p.needToMove);
    // The limit of 400 frames makes a camera that never arrives fail the next check instead of
    // hanging the test.
    for (int i = 0; i < 400 && p.needToMove; ++i) Frames(1);
    EXPECT_FALSE(p.needToMove) << "arrived";
    EXPECT_LT((p.PreviewCamera->transform().Position() - engine::Vector3(0, 1, 2.5f)).Magnitude(), 0.02f);
    p.MoveCameraTo(0, 0.5f);
    EXPECT_FALSE(p.needToMove);
    // Place and distance together decide whether the travel is a repeat: the same place at a new
    // distance moves the camera again.
    p.MoveCameraTo(0, 1.0f);
    EXPECT_TRUE(p.needToMove);
    // A place without a transform: logged, the camera stays.
    p.MoveCameraTo(3, 0);
    EXPECT_TRUE(Logged(engine::LogLevel::Error, "Для выбранной позиции не задан соответствующий трансформ!"));
}

// A swipe spins at 300 degrees a frame per unit of axis; letting go eases back to 0.1 over 100 frames.
TEST_F(Preview, ASwipeSpinsTheTurntableAndEasesBack) {
    engine::GameObject* table = engine::GameObject::Create("Turntable");
    auto* r = table->AddComponent<PreviewRotator>();
    r->RotatableTransforms = {engine::Ref<engine::Transform>(&table->transform())};
    Frames(1);
    EXPECT_FLOAT_EQ(r->rotationSpeed, 0.1f);
    // 0.01 of axis times 300 gives 3, and the turntable turns against the swipe, hence -3.
    engine::VirtualInput::SetAxis(PreviewRotator::AxisName, 0.01f);
    Frames(1);
    EXPECT_FLOAT_EQ(r->rotationSpeed, -3.0f);
    engine::VirtualInput::SetAxis(PreviewRotator::AxisName, 0);
    for (int i = 0; i < 50; ++i) Frames(1);
    // Halfway through the 100 frames half of the 3.1 between -3 and 0.1 is regained, which gives
    // about -1.45.
    EXPECT_NEAR(r->rotationSpeed, -3.0f + 3.1f * 0.5f, 0.01f);
    // 110 frames in total, past the end of the easing, so the speed must have settled at 0.1 and
    // not run beyond it.
    for (int i = 0; i < 60; ++i) Frames(1);
    EXPECT_NEAR(r->rotationSpeed, 0.1f, 1e-4f);
    r->ResetRotators();
    EXPECT_LT(engine::Quaternion::Angle(table->transform().LocalRotation(), engine::Quaternion::Identity()), 0.01f);
}

// The dummy wears the player's saved skins, not his try-ons; the item shown joins it.
TEST_F(Preview, TheDummyWearsTheSavedOutfit) {
    // Saved with 22 and then changed to 99 in memory only, so the hat's number shows which of the
    // two loadouts the preview was built from.
    PlayerStoreProfile::CurrentLoadout.Skin["HatID"] = 22;
    PlayerStoreProfile::SaveLoadout();
    PlayerStoreProfile::CurrentLoadout.Skin["HatID"] = 99;  // a try-on, not saved
    PreviewManager& p = Make();
    p.ResetPreviewLoadout();
    EXPECT_EQ(p.PreviewLoadout.Skin["HatID"], 22);
    EXPECT_EQ(p.PreviewLoadout.Weapons.size(), 6u);
    auto jacket = std::make_shared<GameItemClothes>();
    jacket->ID = 20;
    jacket->Type = ItemsTypes::Clothes;
    // The occupied slot decides which skin entry the item fills: Body leads to "BodyID" below.
    jacket->OccupiedSlots = {SkinSlot::Body};
    int made = 0;
    engine::GameObject* hand = engine::GameObject::Create("Hand");
    p.PreviewHandTarget.Reset(&hand->transform());
    // Stands in for the real model factory and counts its calls. It captures the local counter by
    // reference, so it must not be called after this test ends.
    p.MakeItemModel = [&](const GameItem&, engine::Transform& parent) {
        ++made;
        return engine::GameObject::Create("Model", &parent);
    };
    p.ShowItem(jacket.get(), false);
    EXPECT_EQ(p.PreviewLoadout.Skin["BodyID"], 20);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(p.shownItem, 20);
    // Clicked again: the outfit alone.
    p.ShowItem(jacket.get(), true);
    // The second click takes the jacket off again, so the slot returns to 0, and the model count
    // stays at 1 because no new model is built.
    EXPECT_EQ(p.PreviewLoadout.Skin["BodyID"], 0);
    EXPECT_EQ(made, 1);
}
