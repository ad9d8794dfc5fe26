#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "engine/persist/DateTime.h"

namespace engine::services {

// The platform's local notifications. On the desktop nothing pops up: every request is logged as
// a notice and kept, so the game (and a test) can see what would fire and when.
struct NotificationChannel {
    std::string id, name, description;
};

struct LocalNotification {
    int id = 0;
    std::string channel, title, text;
    DateTime fireTime{};
    int64_t repeatSeconds = 0;  // 0: fires once
};

class LocalNotifications {
public:
    // A permission the player may refuse (`grantPermission`); the schedule stays either way.
    bool RequestPermission(const std::string& permission);
    void RegisterChannel(const NotificationChannel& channel);
    // Removes every scheduled and shown notification of the game.
    void CancelAll();
    void Send(const LocalNotification& notification);

    std::vector<LocalNotification> Scheduled() const;
    std::vector<NotificationChannel> Channels() const;
    std::vector<std::string> Requests() const;
    bool grantPermission = true;

private:
    mutable std::mutex mutex_;
    std::vector<LocalNotification> scheduled_;
    std::vector<NotificationChannel> channels_;
    std::vector<std::string> requests_;
};

}  // namespace engine::services
