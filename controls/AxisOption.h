#pragma once

// Which axes a stick or pad writes.
enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

// How a pad turns finger movement into its axes.
enum class ControlStyle {
    Absolute = 0,  // direction from a fixed point
    Relative = 1,  // direction from where the finger went down
    Swipe = 2,     // direction of the last movement
    Look = 3,      // the movement itself, as a fraction of the larger screen side
};
