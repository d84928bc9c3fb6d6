// Meshes in glTF 2.0 text files, read from the assets folder.
#include "platform/render/Mesh.h"
#include "platform/resources/Resources.h"
#include "support/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzzing::FuzzHost::Get().PutAsset("mesh.gltf", fuzzing::Text(data, size));
    if (auto mesh = engine::Resources::Load<engine::Mesh>(path))
        if (!mesh->Validate().empty()) fuzzing::Fail("a mesh was accepted that does not validate");
    return 0;
}
