#include "analytics/Decimal.h"

#include <cctype>
#include <charconv>

namespace Brisquel::HyperCasual {

namespace {

bool AllDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '-') rest.remove_prefix(1);
    size_t point = rest.find('.');
    std::string_view whole = rest.substr(0, point);
    // A point needs digits on both sides: "-1.50" passes, while "-", ".5", "5." and "+1" give
    // nothing.
    if (!AllDigits(whole)) return std::nullopt;
    if (point != std::string_view::npos && !AllDigits(rest.substr(point + 1))) return std::nullopt;
    return Decimal(std::string(text));
}

double Decimal::ToDouble() const {
    double value = 0;
    std::from_chars(text_.data(), text_.data() + text_.size(), value);
    return value;
}

}  // namespace Brisquel::HyperCasual
