#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace NewGame {

/// The best a level has been completed with: its fewest volleys and its most stars (which may
/// come from different attempts if the level's par changed in between).
struct BestResult {
    int volleys = 0;
    int stars = 0;
    friend bool operator==(const BestResult&, const BestResult&) = default;
};

/// The best result of each level, kept in the settings store under the level's guid (one key a
/// level), apart from the saved progress. A stored value that cannot be read is ignored with a
/// warning naming its key, and replaced by the next result recorded.
class BestResults {
public:
    /// The level's best result, if one was recorded; none for an empty guid.
    static std::optional<BestResult> Get(std::string_view guid);
    struct Recorded {
        BestResult best;           // what is kept now
        bool beatEarlier = false;  // an earlier best was there and this result improved it
    };
    /// Keeps the better of the stored best and `result`, each part on its own, and saves the
    /// settings if that changed anything. An empty guid keeps nothing and gives `result` back.
    static Recorded Record(std::string_view guid, BestResult result);

    static std::string KeyFor(std::string_view guid);
    /// The stored text of a result: {"volleys":2,"stars":3}.
    static std::string ToText(const BestResult& result);
    /// A result from its stored text, or none with `error` saying what is wrong with it.
    static std::optional<BestResult> FromText(std::string_view text, std::string& error);

    static constexpr const char* kKeyPrefix = "NewGame.BestResults.";
};

}  // namespace NewGame
