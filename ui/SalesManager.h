#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"

// The daily sales: once per local calendar day a few catalogue items are drawn and sold at 10, 20
// or 30 percent off for the rest of the day; the draw and the day survive restarts through the
// profile ("SalesUpdateTime", "CurrentSales").
class SalesManager {
public:
    static constexpr const char* lastSalesUpdateKey = "SalesUpdateTime";
    static constexpr const char* currentSalesKey = "CurrentSales";

    static inline bool DebugLog = false;
    // Labels for 10, 20 and 30 percent, in that order.
    static inline std::array<std::string, 3> SalesText{"-10%", "-20%", "-30%"};
    static inline int32_t SalesCount = 2;
    static inline std::vector<int32_t> SalesValues{10, 20, 30};
    // The day of the last draw: local midnight as a file time (0 before the first draw).
    static inline int64_t lastSalesUpdateTime = 0;
    static inline bool inited = false;
    static inline const bool kResetsSales = engine::ProcessState::OnReset([] {
        DebugLog = false;
        SalesText = {"-10%", "-20%", "-30%"};
        SalesCount = 2;
        SalesValues = {10, 20, 30};
        lastSalesUpdateTime = 0;
        inited = false;
    });

    // Once per process: reads the day of the last draw (a first run stores today's but still
    // draws at once), then UpdateSales.
    static void Init();
    // A new local day draws anew and stores the draw; the same day reads the stored one.
    static void UpdateSales();

    // The percent off an item (0 when it is not on sale).
    static int32_t GetSale(int32_t itemId);
    // The percent and its label ("" for any percent without one).
    static int32_t GetSale(int32_t itemId, std::string& saleText);
    static const std::map<int32_t, int32_t>& CurrentSales();

    static void SetSale(int32_t itemId, int32_t percent);
    static void Clear();
};
