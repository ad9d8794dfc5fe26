#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneInstance.h"
#include "engine/math/Color.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

enum class MessageType {
    Money, HealthPack, Item, Bullets, QuestItem, QuestStart, QuestFinished, QuestFailed, SitInCar, AddQuestTime,
    RadioName, Enegry, Experience, Gems, Collect, NegativeMoney,
};

// Short coloured notices on the HUD: queued, released one per StartedShowTime, at most
// MaxMessageCount - 1 on screen, each removed after MessageLifeTime. Scaled game time, so the feed
// stands still while paused; frozen while the start position is hidden. Notices are pooled.
class InGameLogManager : public engine::Behaviour,
                         public engine::SceneInstance<InGameLogManager, engine::Registration::LastWins, engine::WhenMissing::Throw> {
public:
    static constexpr int kTypeCount = 16;
    // The format ({0} = the argument) and the colour of each type.
    static const std::array<const char*, kTypeCount>& MessagePresets();
    static const std::array<engine::Color, kTypeCount>& ColorPresets();
    static std::string Format(MessageType type, const std::string& argument);

    engine::Ref<engine::Text> TextSample;
    engine::Ref<engine::GameObject> InGameLogPanel;
    engine::Ref<engine::RectTransform> StartTextPosition;
    int MaxMessageCount = 4;
    float StartedShowTime = 0.5f;
    float MessageLifeTime = 3.0f;

    void RegisterNewMessage(MessageType type, const std::string& specificString);
    bool LogFree() const;
    void RemoveMessageImmediate(engine::Text* message);

    size_t PendingCount() const { return messageStack_.size(); }
    std::vector<engine::Text*> Shown() const;

    void Awake() override { RegisterInstance(); }
    void OnDestroy() override { UnregisterInstance(); }
    void Update() override;

private:
    struct ShownMessage {
        engine::Ref<engine::Text> text;
        engine::RoutineHandle timer;
    };
    engine::Routine RemoveAfterLifetime(engine::Ref<engine::Text> message);

    std::vector<engine::Ref<engine::Text>> messageStack_;
    std::vector<ShownMessage> showedMessage_;
    float lastMessageShowedTime_ = -1e30f;
};
