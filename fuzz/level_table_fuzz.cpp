// The level table: read, every entry's path checked as the level loop checks it, the indices the
// loop maps through it, and what was read survives write, read, write.
#include <limits>

#include <nlohmann/json.hpp>

#include "game/LevelTable.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/FieldsAsset.h"
#include "support/FuzzHost.h"

using NewGame::LevelTable;

namespace {

std::string Write(const LevelTable& table) {
    engine::Json out = engine::Json::object();
    for (const engine::FieldInfo& f : engine::RecordFields<LevelTable>())
        out[f.name] = f.write(&table, engine::WriteContext{});
    return out.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string path = fuzzing::FuzzHost::Get().PutAsset("table.json", fuzzing::Text(data, size));
    auto table = engine::Resources::Load<LevelTable>(path);
    if (!table) return 0;
    for (const auto& entry : table->levelMetaDataList) engine::Resources::Exists(entry.loadPath);
    for (int index : {0, 1, 17, std::numeric_limits<int>::max()}) {
        table->GetActualLevelIndex(index);
        table->GetLoopCount(index);
    }
    std::string first = Write(*table);
    auto again = engine::ReadFieldsAsset<LevelTable>(engine::Json::parse(first), path);
    if (Write(*again) != first) fuzzing::Fail("a level table changed on a second write");
    return 0;
}
