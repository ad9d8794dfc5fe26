#pragma once
#include <cstdint>

// The shop. So far the bought-item tables (item ID -> value: owned count, or the reserve of an
// ammunition item) and the reset of their saved lists; the shop itself is built on top of this.
class ShopManager {
public:
    // Deletes the saved coin bought-item list and, unless coinsOnly, the gem list (and forgets the
    // tables read from them).
    static void ClearBI(bool coinsOnly);
    // The value stored for the item in the coins table (or the gems table), 0 when absent. The
    // tables are read from the profile store on first use.
    static int32_t GetBIValue(int32_t id, bool inGems = false);
    // Whether the coins table holds a value for the item.
    static bool HasBIValue(int32_t id);
    // Sets (or adds) the item's value in the coins table, in memory.
    static void SetBIValue(int32_t id, int32_t value);
    // Whether the player owns the item (a value above 0 in either table).
    static bool BoughtAlredy(int32_t id);
    // Writes the coins table under "BoughtItemsKeys"/"BoughtItemsValues".
    static void SaveBI();
    // Drops the tables in memory; the next read loads them again.
    static void ForgetTables();
};
