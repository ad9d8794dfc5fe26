#pragma once
#include <array>

// Field annotations for the level editor. They carry data only; nothing reads them at run time.
// A field declares one beside itself, e.g. `static constexpr SeparatorAttribute kSpeedSeparator{"Speed"};`.

// The text field names a scene.
struct SceneAttribute {};
// The text field takes one of the tags of the named tag list.
struct SelectiveStringAttribute {
    const char* ValidTagsContainerName = "";
};
// A separator line with a title before the field.
struct SeparatorAttribute {
    const char* title = "";
};
// The field is shown read-only.
struct ShowOnlyAttribute {};
// The field holds a unique identifier.
struct UniqueIdentifierAttribute {};

// The tag lists a SelectiveStringAttribute can name. MarkType holds the tags of marks; quest task
// nodes and search processes use "Pickup" and "Kill".
struct SelectiveStringTagsContainer {
    static constexpr std::array<const char*, 6> MarkType{"None", "Pickup", "Kill", "Enter", "Exit", "Use"};
};
