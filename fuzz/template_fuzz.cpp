// Object templates, read from the assets folder as the game reads them (nested templates are the
// shipped ones), then copied as every instance is.
#include "platform/resources/Resources.h"
#include "platform/serialize/Instantiate.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path =
        fuzzing::FuzzHost::Get().PutAsset("template.json", fuzzing::Text(data, size));
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(path);
    if (tpl) engine::CloneTree(tpl->root());
    return 0;
}
