#pragma once

namespace engine {
class Transform;
}

namespace framework {

// The framework's small static helpers.
class Utils {
public:
    // Metres per second to kilometres per hour, and back (the single-precision value of 1 / 3.6).
    static constexpr float MsecToKmh = 3.6f;
    static constexpr float KmhToMsec = 0.2777778f;

    // Puts `subject`'s hierarchy back into `ethalon`'s local placement (a pooled car restored from
    // its template). Children are matched by index when the names agree there, else by name among
    // the direct children; unmatched children on either side are left alone.
    static void CopyTransforms(const engine::Transform& ethalon, engine::Transform& subject);
};

}  // namespace framework
