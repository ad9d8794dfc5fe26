#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace camera {

// The widgets the live configuration window is drawn with (Config::GUIWindow). Each draws one
// row and returns whether the user changed the value it was given.
class ConfigGui {
public:
    virtual ~ConfigGui() = default;
    virtual void BeginScrollView(engine::Vector2& scrolling) = 0;
    virtual void EndScrollView() = 0;
    virtual void Separator(std::string_view label, float height) = 0;
    virtual bool Selection(std::string_view label, const std::vector<std::string>& options, int32_t& index) = 0;
    virtual bool Toggle(std::string_view label, bool& value) = 0;
    // A slider with an edit field; the result stays within [min, max].
    virtual bool SliderEdit(std::string_view label, float min, float max, float& value) = 0;
    virtual bool Vector3Field(std::string_view label, engine::Vector3& value) = 0;
    virtual bool Vector2Field(std::string_view label, engine::Vector2& value) = 0;
    virtual bool TextField(std::string_view label, std::string& value) = 0;
};

// The headless window: records every row drawn and plays queued edits, as a user at the window
// would. Also what a tool uses to dump a configuration's window as text.
class ConfigWindowRecorder : public ConfigGui {
public:
    struct Row {
        std::string widget;  // "Separator", "Selection", "Toggle", "Slider", "Vector3", "Vector2", "Text"
        std::string label;
        std::string value;
    };
    using Edit = std::variant<bool, float, int32_t, engine::Vector3, engine::Vector2, std::string>;

    // The next widget drawn with this label (and of the edit's kind) takes the value once.
    void QueueEdit(std::string label, Edit value) { edits_.emplace_back(std::move(label), std::move(value)); }
    size_t PendingEdits() const { return edits_.size(); }
    const std::vector<Row>& Rows() const { return rows_; }
    void Clear() { rows_.clear(); }
    // One line per row: widget, label and value.
    std::string Text() const;

    void BeginScrollView(engine::Vector2& scrolling) override;
    void EndScrollView() override;
    void Separator(std::string_view label, float height) override;
    bool Selection(std::string_view label, const std::vector<std::string>& options, int32_t& index) override;
    bool Toggle(std::string_view label, bool& value) override;
    bool SliderEdit(std::string_view label, float min, float max, float& value) override;
    bool Vector3Field(std::string_view label, engine::Vector3& value) override;
    bool Vector2Field(std::string_view label, engine::Vector2& value) override;
    bool TextField(std::string_view label, std::string& value) override;

private:
    template <class T>
    bool Take(std::string_view label, T& value);

    std::vector<Row> rows_;
    std::vector<std::pair<std::string, Edit>> edits_;
};

}  // namespace camera
