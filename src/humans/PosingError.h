#pragma once

#include <string>
#include <string_view>

namespace engine {
class SkinnedMeshRenderer;
}

/// What an edit of a recorded pose or expression found wrong: thrown inside the posing code and
/// turned into the caller's error at its entry point.
struct PosingError {
    std::string message;
};

/// Runs `work`; a PosingError it throws becomes `error`, and the answer false.
template <class Work>
bool CatchPosingError(Work&& work, std::string& error) {
    try {
        work();
        return true;
    } catch (const PosingError& e) {
        error = e.message;
        return false;
    }
}

/// The blend shape of `mesh` that `shape` names, by number or by name; -1 where there is none.
int FindBlendShape(const engine::SkinnedMeshRenderer& mesh, std::string_view shape);
