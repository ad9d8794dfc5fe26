/*
 * Maps UI labels to configured events in a table shared by all helpers, then passes the match to
 * the current analytics manager.
 */
#include "services/AnalyticsEvents.h"

namespace Common::Analytics {

void AnalyticsEventHelper::Awake() {
    if (inited) return;
    inited = true;
    // Of two events with one label, the later wins.
    for (const AnalyticsEvent& e : Events) eventDictionary[e.EventLabel] = e;
}

void AnalyticsEventHelper::SendAnalyticsEvent(AnalyticEventActionType actionType, EventsLabels label) {
    if (label == EventsLabels::Disabled) return;
    auto it = eventDictionary.find(label);
    if (it == eventDictionary.end()) return;
    if (IAnalyticsManager* manager = BaseAnalyticsManager::Instance()) manager->SendEvent(actionType, it->second.ValueName, it->second.Value);
}

}  // namespace Common::Analytics
