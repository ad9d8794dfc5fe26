#pragma once

// The shop. For now only the reset of the saved bought-item lists, which the profile reset
// calls; the shop itself is built on top of this.
class ShopManager {
public:
    // Deletes the saved coin bought-item list and, unless coinsOnly, the gem list.
    static void ClearBI(bool coinsOnly);
};
