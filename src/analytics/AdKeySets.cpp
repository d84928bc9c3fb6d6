#include "analytics/AdKeySets.h"

namespace Brisquel {

// The key sets in declaration order; the first one is the set in effect.
std::span<const DerivedClass<AdKeys>> DerivedClassList<AdKeys>::Classes() {
    static constexpr DerivedClass<AdKeys> classes[] = {
        DerivedClassEntry<AdKeys, AdKeysNewGame>("AdKeysNewGame"),
        DerivedClassEntry<AdKeys, AdKeysCpiTest>("AdKeysCpiTest"),
    };
    return classes;
}

}  // namespace Brisquel
