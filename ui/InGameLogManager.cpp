/*
 * Turns game events into short HUD notices that pass through a queue and a shown list.
 * RegisterNewMessage prepares an inactive pooled label and queues it; Update releases at most one
 * per call, once LogFree allows it, and starts its lifetime timer. Both the timer and the size
 * limit end in RemoveMessageImmediate, which drops the entry, stops the timer and hands the label
 * back to the pool.
 */
#include "ui/InGameLogManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/PoolManager.h"

// Indexed by the value of MessageType, so the order must follow the enum: QuestStart is 5 and
// finds "'{0}' starting.". A new type needs a larger kTypeCount and an entry in both tables, since
// a missing format would be a null pointer.
const std::array<const char*, InGameLogManager::kTypeCount>& InGameLogManager::MessagePresets() {
    static const std::array<const char*, kTypeCount> formats = {
        "{0} money", "+{0}HP",         "{0}",          "{0} ammo", "{0}",          "'{0}' starting.", "'{0}' complete!", "'{0}' failed!",
        "{0}",       "+{0} seconds",   "{0}",          "+{0} enegry", "+{0} EXP",  "+{0} Gems",       "+{0}",            "{0} money",
    };
    return formats;
}

const std::array<engine::Color, InGameLogManager::kTypeCount>& InGameLogManager::ColorPresets() {
    static const std::array<engine::Color, kTypeCount> colors = {
        engine::Color{0.8f, 1, 0.8f, 1}, {1, 0.8f, 0.8f, 1}, {0.7f, 0.4f, 0.7f, 1}, {0.8f, 0.8f, 0.8f, 1},
        {0.8f, 0.8f, 1, 1},             {1, 1, 0.8f, 1},    {1, 1, 0.8f, 1},       {1, 0, 0, 1},
        {1, 0.8f, 0.1f, 1},             {1, 0.5f, 0.5f, 1}, {0, 0.5f, 1, 1},       {1, 0.5f, 1, 1},
        {0, 0.8f, 0, 1},                {1, 1, 1, 1},       {1, 1, 1, 1},          {1, 0, 0, 1},
    };
    return colors;
}

// HealthPack with "25" gives "+25HP". The type is not range-checked here; RegisterNewMessage does
// that before calling.
std::string InGameLogManager::Format(MessageType type, const std::string& argument) {
    std::string text = MessagePresets()[static_cast<size_t>(type)];
    // Argument text is inserted as it is: a "{0}" inside it is not expanded again.
    if (size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, argument);
    return text;
}

void InGameLogManager::RegisterNewMessage(MessageType type, const std::string& specificString) {
    // A negative enum value turns into a huge index, so the one comparison below rejects it too.
    size_t index = static_cast<size_t>(type);
    if (index >= kTypeCount) {
        engine::Log::Error("InGameLogManager: unknown message type " + std::to_string(index));
        return;
    }
    engine::Text* sample = TextSample.Get();
    engine::GameObject* panel = InGameLogPanel.Get();
    if (!sample || !panel) {
        engine::Log::Error("InGameLogManager: no text sample or panel; message dropped");
        return;
    }
    engine::Text* text = PoolManager::Instance().GetFromPool<engine::Text>(sample);
    if (!text) return;
    // A pooled label may still carry the look of its last notice, so parent, scale, text and
    // colour are all set again.
    text->transform().SetParent(&panel->transform(), false);
    text->transform().SetLocalScale(engine::Vector3::One());
    text->SetText(Format(type, specificString));
    text->SetColor(ColorPresets()[index]);
    // Stays hidden while queued; Update activates it when its turn comes.
    text->gameObject().SetActive(false);
    messageStack_.emplace_back(text);
}

// The very low starting time lets the first notice out at once. After one shown at 10.0 with a gap
// of 0.5, the next must wait until the time is past 10.5.
bool InGameLogManager::LogFree() const { return engine::Time::GameTime() > lastMessageShowedTime_ + StartedShowTime; }

std::vector<engine::Text*> InGameLogManager::Shown() const {
    std::vector<engine::Text*> shown;
    for (auto& m : showedMessage_)
        if (m.text) shown.push_back(m.text.Get());
    return shown;
}

void InGameLogManager::Update() {
    engine::RectTransform* start = StartTextPosition.Get();
    if (!start || !start->gameObject().ActiveInHierarchy()) return;
    // Notices destroyed by someone else are forgotten.
    std::erase_if(messageStack_, [](const engine::Ref<engine::Text>& t) { return !t; });
    // Both lists are purged before use because the code below dereferences their labels without a
    // check.
    std::erase_if(showedMessage_, [](const ShownMessage& m) { return !m.text; });

    if (!messageStack_.empty() && LogFree()) {
        // Copied out, since erasing the front element destroys the Ref held there.
        engine::Ref<engine::Text> next = messageStack_.front();
        messageStack_.erase(messageStack_.begin());
        if (auto* rect = next->GetComponent<engine::RectTransform>()) rect->SetAnchoredPosition(start->AnchoredPosition());
        next->gameObject().SetActive(true);
        bool duplicate = false;
        for (auto& m : showedMessage_) duplicate |= m.text.Get() == next.Get();
        // One label listed twice would get two timers. It leaves the queue without a second entry,
        // and the release time is not moved.
        if (duplicate) {
            engine::Log::Warning("InGameLogManager: Unexpected logic, skipping message: " + next->GetText());
        } else {
            showedMessage_.push_back({next, {}});
            showedMessage_.back().timer = StartCoroutine(RemoveAfterLifetime(next));
            lastMessageShowedTime_ = engine::Time::GameTime();
        }
    }
    // With a limit of 4, the fourth notice pushes out the oldest and three remain. The empty test
    // protects front() when the limit is 0 or less.
    if (!showedMessage_.empty() && static_cast<int>(showedMessage_.size()) >= MaxMessageCount) {
        RemoveMessageImmediate(showedMessage_.front().text.Get());
    }
}

// The Ref is taken by value so that it lives in the coroutine across the wait and reads empty if
// the label is destroyed meanwhile.
engine::Routine InGameLogManager::RemoveAfterLifetime(engine::Ref<engine::Text> message) {
    co_await engine::WaitForSeconds{MessageLifeTime};
    if (!message) co_return;
    // This routine is the timer: forget it first, so the removal does not stop the running routine.
    for (auto& m : showedMessage_)
        if (m.text.Get() == message.Get()) m.timer = {};
    RemoveMessageImmediate(message.Get());
}

void InGameLogManager::RemoveMessageImmediate(engine::Text* message) {
    if (!message) return;
    // A label that is not in the shown list, such as one still queued, is left alone.
    for (auto it = showedMessage_.begin(); it != showedMessage_.end(); ++it) {
        if (it->text.Get() != message) continue;
        // Taken before the erase, which destroys the entry holding it.
        engine::RoutineHandle timer = it->timer;
        showedMessage_.erase(it);
        // The label may soon be reused for another notice, which the old timer would otherwise
        // remove too early.
        if (timer) StopCoroutine(timer);
        if (!PoolManager::Instance().ReturnToPool(&message->gameObject())) {
            engine::Log::Warning("InGameLogManager: message '" + message->gameObject().Name() + "' is not pooled; destroyed");
            engine::Destroy(&message->gameObject());
        }
        // The iterator is invalid after the erase, so the loop must not go on.
        return;
    }
}
