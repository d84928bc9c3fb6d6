#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Brisquel::HyperCasual {

/// Text that may be absent: an absent name or value is not the same as an empty one.
using NullableString = std::optional<std::string>;

enum class AnalyticsEventType { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };
enum class AnalyticsParamType { LevelName = 0, Index = 1, Custom = 2 };
enum class AnalyticsValueType { Int = 0, Float = 1, String = 2 };

/// One parameter of an analytics event: a predefined or named parameter holding one value.
/// Text values are never absent and are cut to the length backends accept.
class AnalyticsParam {
public:
    /// Longest text value kept, in UTF-16 code units (what the analytics backend counts).
    static constexpr int kMaxTextUnits = 99;

    template <std::integral I>
    AnalyticsParam(AnalyticsParamType type, I value) : type_(type), intValue_(value) {}
    template <std::floating_point F>
    AnalyticsParam(AnalyticsParamType type, F value)
        : type_(type), valueType_(AnalyticsValueType::Float), floatValue_(value) {}
    AnalyticsParam(AnalyticsParamType type, NullableString value)
        : type_(type),
          valueType_(AnalyticsValueType::String),
          stringValue_(Normalise(std::move(value))) {}

    template <std::integral I>
    AnalyticsParam(std::string customName, I value)
        : type_(AnalyticsParamType::Custom), customName_(std::move(customName)), intValue_(value) {}
    template <std::floating_point F>
    AnalyticsParam(std::string customName, F value)
        : type_(AnalyticsParamType::Custom),
          valueType_(AnalyticsValueType::Float),
          customName_(std::move(customName)),
          floatValue_(value) {}
    AnalyticsParam(std::string customName, NullableString value)
        : type_(AnalyticsParamType::Custom),
          valueType_(AnalyticsValueType::String),
          customName_(std::move(customName)),
          stringValue_(Normalise(std::move(value))) {}

    AnalyticsParamType Type() const { return type_; }
    AnalyticsValueType ValueType() const { return valueType_; }
    const NullableString& CustomName() const { return customName_; }
    std::int64_t IntValue() const { return intValue_; }
    double FloatValue() const { return floatValue_; }
    const NullableString& StringValue() const { return stringValue_; }

    /// Absent text becomes empty; text of kMaxTextUnits units or more keeps its first
    /// kMaxTextUnits, one fewer where the cut would split a surrogate pair.
    static std::string Normalise(NullableString value);

private:
    AnalyticsParamType type_;
    AnalyticsValueType valueType_ = AnalyticsValueType::Int;
    NullableString customName_;
    std::int64_t intValue_ = 0;
    double floatValue_ = 0;
    NullableString stringValue_;
};

/// One analytics event: its kind, the name of a custom event, and its parameters in order.
class AnalyticsEvent {
public:
    AnalyticsEvent() = default;
    AnalyticsEvent(AnalyticsEventType type, std::vector<AnalyticsParam> parameters)
        : type_(type), parameters_(std::move(parameters)) {}
    AnalyticsEvent(std::string customName, std::vector<AnalyticsParam> parameters)
        : type_(AnalyticsEventType::Custom),
          customName_(std::move(customName)),
          parameters_(std::move(parameters)) {}

    AnalyticsEventType Type() const { return type_; }
    const NullableString& CustomName() const { return customName_; }
    const std::vector<AnalyticsParam>& Parameters() const { return parameters_; }

private:
    AnalyticsEventType type_ = AnalyticsEventType::AppOpen;
    NullableString customName_;
    std::vector<AnalyticsParam> parameters_;
};

/// Properties of the player that the backend attaches to everything it receives.
struct AnalyticsUserProperty {
    std::vector<std::pair<std::string, std::string>> Pairs;
};

}  // namespace Brisquel::HyperCasual
