// Scene files, loaded as the active scene as the game loads its start scene.
#include "platform/serialize/SceneLoader.h"
#include "support/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzzing::FuzzHost::Get().PutAsset("scene.json", fuzzing::Text(data, size));
    engine::SceneLoader::LoadSceneNow(path);
    return 0;
}
