#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <utility>

#include "platform/core/EngineSystem.h"
#include "platform/resources/Asset.h"

namespace engine {

/// The engine's loaded assets and the folder they come from, behind `Resources`.
struct ResourceCache final : EngineSystem {
    std::filesystem::path root;
    /// `root` with its links resolved, worked out again whenever `root` changes.
    std::filesystem::path canonicalRoot, canonicalRootOf;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<Asset>> assets;
    /// Of those, the ones UnloadUnusedAssets keeps (templates other templates are built from).
    std::set<std::pair<std::type_index, std::string>> kept;
};

}  // namespace engine
