#pragma once

#include <string>

namespace engine {

/// Collects the names of configured fields that are not set, so that one start-up warning can
/// name them all: "shootingTarget, audioSource".
class MissingFields {
public:
    MissingFields& Note(bool present, const char* field) {
        if (present) return *this;
        if (!names_.empty()) names_ += ", ";
        names_ += field;
        return *this;
    }
    bool empty() const { return names_.empty(); }
    const std::string& names() const { return names_; }

private:
    std::string names_;
};

}  // namespace engine
