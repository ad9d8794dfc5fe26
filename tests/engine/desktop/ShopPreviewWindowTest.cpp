// The shop's preview stage through the real window: its camera draws into the texture the shop's
// window shows, and what it draws is a picture, not a cleared field.
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "tests/engine/desktop/HudWindow.h"
#include "ui/PreviewManager.h"
#include "ui/ShopManager.h"

namespace {
using namespace engine;
using namespace desktop_test;

class ShopPreviewWindowTest : public HudWindow, public ::testing::Test {};

TEST_F(ShopPreviewWindowTest, ThePreviewTextureHoldsTheStageAndTheShopWindowShowsIt) {
    Open(960, 540, "shop-preview-data");
    ShopManager* shop = ShopManager::Instance();
    PreviewManager* preview = PreviewManager::Instance();
    GameObject* ui = GameObject::Find("UI");
    Transform* panelAt = ui ? ui->transform().Find("ShopPanel") : nullptr;
    ASSERT_TRUE(shop && preview && panelAt);
    GameObject* panel = &panelAt->gameObject();
    Camera* camera = preview->PreviewCamera.Get();
    ASSERT_TRUE(camera && camera->TargetTexture());
    const RenderTexture& texture = *camera->TargetTexture();
    EXPECT_TRUE(app_->GetSceneRenderer().ReadTexture(texture).pixels.empty()) << "drawn before the shop opened";

    panel->SetActive(true);
    shop->Enable();
    ASSERT_TRUE(app_->RunFrames(30));
    ImageFile drawn = app_->GetSceneRenderer().ReadTexture(texture);
    ASSERT_EQ(drawn.width, texture.width);
    ASSERT_EQ(drawn.height, texture.height);
    // The dummy, the item in its hand, the floor and the wall under the stage's light.
    EXPECT_GE(ColourCount(drawn, 4), 16u);

    // The window shows the texture: its middle is the texture's middle, not the plain image colour.
    Transform* window = panel->transform().Find("ItemColumn/Preview");
    ASSERT_TRUE(window);
    const Rect r = WorldRect(*window->GetComponent<RectTransform>());
    ImageFile screen = app_->ReadPixels();
    // The middle and a point high up (the right way up), each as the texture has it.
    for (float up : {0.5f, 0.8f}) {
        const Rgb onScreen = At(screen, static_cast<int>(r.Center().x), static_cast<int>(r.y + r.height * up));
        const Rgb inTexture = At(drawn, drawn.width / 2, static_cast<int>(static_cast<float>(drawn.height) * up));
        EXPECT_NEAR(onScreen.r, inTexture.r, 24) << up;
        EXPECT_NEAR(onScreen.g, inTexture.g, 24) << up;
        EXPECT_NEAR(onScreen.b, inTexture.b, 24) << up;
    }
    const Rgb onScreen = At(screen, static_cast<int>(r.Center().x), static_cast<int>(r.Center().y));
    EXPECT_FALSE(onScreen.r > 245 && onScreen.g > 245 && onScreen.b > 245) << "the window draws its plain white";

    shop->Disable();
    EXPECT_FALSE(preview->ShopObject->ActiveSelf());
}

}  // namespace
