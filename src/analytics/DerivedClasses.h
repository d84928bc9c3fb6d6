#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/core/Log.h"

namespace Brisquel {

/// One class derived from B that the program offers, with how to make one.
template <class B>
struct DerivedClass {
    std::string_view name;
    std::unique_ptr<B> (*create)();
};

template <class B, class D>
constexpr DerivedClass<B> DerivedClassEntry(std::string_view name) {
    return {name, [] { return std::unique_ptr<B>(std::make_unique<D>()); }};
}

/// A new instance of the first class in `classes` (the program's classes derived from B, in
/// declaration order), or of B itself, with an error logged, when there is none.
template <class B>
std::unique_ptr<B> InstantiateFirstDerived(std::span<const DerivedClass<B>> classes,
                                           std::string_view baseName) {
    if (classes.empty()) {
        engine::Log::Error("{} の派生クラスが見当たりません。", baseName);
        return std::make_unique<B>();
    }
    return classes.front().create();
}

/// The program's classes derived from B, in declaration order. Specialise it for each base
/// with `static std::span<const DerivedClass<B>> Classes()` and `kBaseName`.
template <class B>
struct DerivedClassList;

/// A new instance of the first class the program derives from B.
template <class B>
std::unique_ptr<B> InstantiateDerivative() {
    return InstantiateFirstDerived<B>(DerivedClassList<B>::Classes(),
                                      DerivedClassList<B>::kBaseName);
}

}  // namespace Brisquel
