#include "platform/storage/Settings.h"

#include <memory>

#include "platform/storage/DataFolder.h"

namespace engine {

namespace {

struct OpenStore {
    std::unique_ptr<SettingsStore> store;
    unsigned folderGeneration = 0;
};

OpenStore& Current() {
    static OpenStore current;
    return current;
}

}  // namespace

SettingsStore& Settings::Store() {
    OpenStore& current = Current();
    if (current.store && current.folderGeneration != DataFolder::Generation()) Close();
    if (!current.store) {
        current.folderGeneration = DataFolder::Generation();
        current.store = std::make_unique<SettingsStore>(DataFolder::File(kFileName));
    }
    return *current.store;
}

void Settings::Close() {
    OpenStore& current = Current();
    if (!current.store) return;
    current.store->Save();
    current.store.reset();
}

}  // namespace engine
