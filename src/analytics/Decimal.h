#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Brisquel::HyperCasual {

/// A decimal number kept as its exact decimal text ("1.99", "120.50"), as stores quote prices.
/// Reading it as a binary float is a separate, explicit step.
class Decimal {
public:
    Decimal() = default;

    /// Accepts an optional '-', digits, and an optional '.' followed by digits; nothing else.
    static std::optional<Decimal> Parse(std::string_view text);

    /// The decimal text as given, trailing zeros of the fraction included.
    const std::string& ToString() const { return text_; }
    /// The nearest 64-bit float.
    double ToDouble() const;

    bool operator==(const Decimal&) const = default;

private:
    explicit Decimal(std::string text) : text_(std::move(text)) {}
    std::string text_ = "0";
};

}  // namespace Brisquel::HyperCasual
