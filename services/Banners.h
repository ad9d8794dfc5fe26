#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneInstance.h"
#include "engine/services/AdNetwork.h"
#include "services/Inbox.h"

// Anchors of the view ads. The second network knows the first seven; the first network also has
// the centre row and the bottom/top centres.
enum class BannerAnchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center, TopCenter, BottomCenter, CenterLeft, CenterRight };
enum class BannerSize { Standard, Adaptive, MediumRectangle };

// The standard banner and the MREC of one ad network. A hide that arrives while a view is still
// loading wins: the view goes away as soon as it loads. Callbacks reach the frame update through
// the inbox.
class BannerViews : public engine::Behaviour {
public:
    bool bannerBeingShown = false, BigbannerBeingShown = false, bannerHideCallSent = false, bigBannerHideCallSent = false;
    BannerAnchor CurrentSimpleBannerPosition = BannerAnchor::Bottom, CurrentBigBannerPosition = BannerAnchor::BottomLeft;
    BannerSize CurrentSimpleBannerSize = BannerSize::Standard;

    // False when the ads side is not initialised yet (the first network then remembers the call).
    bool ShowBanner(BannerSize size, BannerAnchor anchor, bool collapsible, bool adaptive);
    bool showBigBanner(BannerAnchor anchor);
    void hideBanner();
    void hideBigBanner();
    // The extra of a collapsible request: "top", "bottom" or "" (centre).
    static std::string CollapsibleExtra(BannerAnchor anchor);
    const std::string& LastExtra() const { return lastExtra_; }

    void Start() override;
    void Update() override { inbox_->Drain(); }

protected:
    explicit BannerViews(bool firstNetwork) : first_(firstNetwork) {}
    engine::services::SimulatedAdNetwork& Network() const;
    const char* Tag() const;
    std::string UnitOf(engine::services::AdUnitKind kind) const;
    void OnLoaded(engine::services::AdUnitKind kind);
    void OnFailed(engine::services::AdUnitKind kind, const std::string& error);
    void OnPaid(engine::services::AdUnitKind kind, const engine::services::AdInfo& info);
    void OnClicked(engine::services::AdUnitKind kind);

private:
    bool first_;
    std::string lastExtra_;
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
};

class AdmobBanners : public BannerViews,
                     public engine::SceneInstance<AdmobBanners, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    AdmobBanners() : BannerViews(false) {}
    void setAdmobSizeAndPositionForBanners(BannerSize size, BannerAnchor anchor) {
        CurrentSimpleBannerSize = size;
        CurrentSimpleBannerPosition = anchor;
    }
    void setBigBannerPosition(BannerAnchor anchor) { CurrentBigBannerPosition = anchor; }
    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};

class MaxBanners : public BannerViews,
                   public engine::SceneInstance<MaxBanners, engine::Registration::FirstWins, engine::WhenMissing::FindInScene> {
public:
    MaxBanners() : BannerViews(true) { CurrentSimpleBannerPosition = BannerAnchor::TopCenter; }
    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
};
