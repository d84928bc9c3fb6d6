// Input scripts written by hand and recorded input: read either way, and a script read survives
// write, read (as a recording of this build), write.
#include "platform/input/InputScript.h"
#include "support/FuzzHost.h"

using engine::InputScript;
using engine::InputScriptKind;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzHost::Get();
    for (InputScriptKind kind : {InputScriptKind::Script, InputScriptKind::Recording}) {
        std::string error;
        auto script = InputScript::Parse(fuzzing::Text(data, size), kind, error);
        if (!script) {
            if (error.empty()) fuzzing::Fail("a script was refused without a reason");
            continue;
        }
        std::string first = script->ToJson();
        auto again = InputScript::Parse(first, InputScriptKind::Recording, error);
        if (!again) fuzzing::Fail("a script written out cannot be read back: " + error);
        if (again->ToJson() != first) fuzzing::Fail("a script changed on a second write");
    }
    return 0;
}
