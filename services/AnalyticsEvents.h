#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/ProcessState.h"
#include "services/AnalyticsManager.h"

namespace Common::Analytics {

// A configured UI event: what it sends for its label.
struct AnalyticsEvent {
    std::string Name;
    AnalyticEventActionType ActionType = AnalyticEventActionType::UN;
    EventsLabels EventLabel = EventsLabels::Disabled;
    std::string ValueName, Value;
};

// The table of configured UI events by label; the first helper of the process fills it.
class AnalyticsEventHelper : public engine::Behaviour {
public:
    std::vector<AnalyticsEvent> Events;

    // Sends the label's value name and value with this action type; nothing for Disabled or a
    // label without an event.
    static void SendAnalyticsEvent(AnalyticEventActionType actionType, EventsLabels label);

    void Awake() override;

    static inline std::map<EventsLabels, AnalyticsEvent> eventDictionary;
    static inline bool inited = false;

private:
    static inline const bool kResetsEvents = engine::ProcessState::OnReset([] {
        eventDictionary.clear();
        inited = false;
    });
};

// Sends its label's event when enabled and/or when clicked.
class AnalyticsEventPerformer : public engine::Behaviour {
public:
    AnalyticEventActionType ActionType = AnalyticEventActionType::UN;
    EventsLabels Label = EventsLabels::Disabled;
    bool SendEventOnEnable = false, SendEventOnClick = false;

    void SendAnalyticsEvent() { AnalyticsEventHelper::SendAnalyticsEvent(ActionType, Label); }
    // The clickable's handler.
    void Click() {
        if (SendEventOnClick) SendAnalyticsEvent();
    }
    void OnEnable() override {
        if (SendEventOnEnable) SendAnalyticsEvent();
    }
};

}  // namespace Common::Analytics
