#pragma once

// The bought properties. For now only the reset of the saved properties, which the profile
// reset calls; the property store itself is built on top of this.
class DataMaster {
public:
    // Deletes every value named in the text array "SavedPropertyArray", then clears that array.
    static void DeleteAllPropertys();
};
