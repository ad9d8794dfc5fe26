#pragma once
#include <functional>
#include <string>

// What the quality adjuster needs to know of the device. Unknown values keep their defaults: no
// free-memory figure (-1), a full battery on mains power.
struct DeviceFacts {
    int totalMemoryMB = 0;
    long usedMemoryMB = 0;   // what the game itself holds
    long freeMemoryMB = -1;  // -1: the platform gave no figure
    float batteryLevel = 1;  // 0..1
    bool discharging = false;
    float temperature = 0;  // degrees Celsius, only logged
};

// The desktop's facts: MemTotal and MemAvailable of `meminfo`, the game's VmRSS of `selfStatus`,
// and the first battery under `powerSupply` (capacity, status, temp). A missing or unreadable file
// leaves the defaults; the total then is Application::SystemMemoryMB().
DeviceFacts ReadSystemDeviceFacts(const std::string& meminfo = "/proc/meminfo", const std::string& selfStatus = "/proc/self/status",
                                  const std::string& powerSupply = "/sys/class/power_supply");
