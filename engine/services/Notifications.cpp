/*
 * Keeps local notifications in memory instead of showing them. Channels and scheduled
 * notifications are each unique by id, while the request log grows with every call that changes or
 * asks for something. One mutex guards the three lists, and the getters return copies, so a caller
 * can walk them without the lock.
 */
#include "engine/services/Notifications.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::services {

bool LocalNotifications::RequestPermission(const std::string& permission) {
    std::lock_guard lock(mutex_);
    requests_.push_back("RequestPermission " + permission);
    return grantPermission;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    std::lock_guard lock(mutex_);
    requests_.push_back("RegisterChannel " + channel.id);
    // A known id is overwritten in place and keeps its position; a new one goes to the end.
    auto same = std::find_if(channels_.begin(), channels_.end(), [&](const NotificationChannel& c) { return c.id == channel.id; });
    if (same != channels_.end()) *same = channel;
    else channels_.push_back(channel);
}

void LocalNotifications::CancelAll() {
    std::lock_guard lock(mutex_);
    requests_.push_back("CancelAll");
    // Clears the schedule only; channels and the request log stay.
    scheduled_.clear();
}

void LocalNotifications::Send(const LocalNotification& n) {
    {
        std::lock_guard lock(mutex_);
        requests_.push_back("Send " + std::to_string(n.id));
        // Sending an id again replaces the old entry and moves it to the end: ids 1, 2 followed by
        // a new 1 leave 2, 1.
        std::erase_if(scheduled_, [&](const LocalNotification& s) { return s.id == n.id; });
        scheduled_.push_back(n);
    }
    // Logged after the lock is released, from the caller's notification. The interval is in whole
    // hours: 86400 seconds print as 24, 5400 as 1.
    Log::Info("Notification scheduled: \"" + n.title + "\" - \"" + n.text + "\" at " + n.fireTime.ToIsoString() + ", every " +
              std::to_string(n.repeatSeconds / 3600) + " h (channel " + n.channel + ", id " + std::to_string(n.id) + ")");
}

std::vector<LocalNotification> LocalNotifications::Scheduled() const {
    std::lock_guard lock(mutex_);
    return scheduled_;
}

std::vector<NotificationChannel> LocalNotifications::Channels() const {
    std::lock_guard lock(mutex_);
    return channels_;
}

std::vector<std::string> LocalNotifications::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace engine::services
