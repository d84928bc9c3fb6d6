/*
 * Converts input scripts between JSON text and a list of actions, and reads and writes them as
 * files. Load hands the file's text to Parse, which checks the header of the object form and then
 * runs an ActionReader over each action, stopping at the first error. The helpers report problems
 * as text, where an empty string means success, and Load puts the file name in front. ToJson
 * writes the object form that Parse accepts, and Save puts that text on disk.
 */
#include "platform/input/InputScript.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "platform/resources/Resources.h"
#include "platform/runtime/Application.h"
#include "platform/serialize/JsonRead.h"

namespace engine {

namespace {

using Json = nlohmann::json;
using Type = ScriptedAction::Type;

constexpr const char* kFormat = "pointer-input";
constexpr int kFormatVersion = 1;
// Far beyond any screen, and well inside float range.
constexpr double kMaxCoordinate = 1e7;

struct TypeName {
    Type type;
    const char* name;
};
// Used in both directions, by ReadType to parse a name and by NameOf to write it, so a type added
// here can be both read and saved.
constexpr TypeName kTypeNames[] = {{Type::Press, "press"},
                                   {Type::Drag, "drag"},
                                   {Type::Release, "release"},
                                   {Type::KeyDown, "keydown"},
                                   {Type::KeyUp, "keyup"}};

const char* NameOf(Type t) {
    for (const TypeName& n : kTypeNames)
        if (n.type == t) return n.name;
    return "?";
}

/// Reads one action; returns an error text, empty when it is sound.
class ActionReader {
public:
    ActionReader(const Json& j, ScriptedAction& out) : j_(j), out_(out) {}

    // The type is read first because the position, duration and key checks depend on out_.type.
    // Each error is worded to follow "action 3 ", the prefix Parse adds, and fields read before an
    // error stay set in out_.
    std::string Read() {
        if (!j_.is_object()) return "is not an object";
        // Refusing unknown fields makes a misspelled optional one, such as "second" for "seconds",
        // an error instead of a silent default.
        for (const auto& [key, value] : j_.items())
            if (!kKnown.contains(key)) return fmt::format("has an unknown field \"{}\"", key);
        if (auto e = ReadType(); !e.empty()) return e;
        if (auto e = ReadWhen(); !e.empty()) return e;
        if (auto e = ReadPointer(); !e.empty()) return e;
        if (auto e = ReadPosition(); !e.empty()) return e;
        if (auto e = ReadDuration(); !e.empty()) return e;
        return ReadKey();
    }

private:
    // "comment" is accepted but no reader looks at it, so it can hold notes of any JSON type. A
    // new field must be added here as well as to its reader.
    static inline const std::set<std::string> kKnown = {
        "type", "frame", "time", "x", "y", "finger", "frames", "seconds", "key", "comment"};

    std::string ReadType() {
        if (!j_.contains("type") || !j_["type"].is_string()) return "needs a \"type\" text";
        std::string name = j_["type"].get<std::string>();
        for (const TypeName& n : kTypeNames)
            if (name == n.name) {
                out_.type = n.type;
                return {};
            }
        return fmt::format("has an unknown type \"{}\"", name);
    }

    std::string ReadWhen() {
        bool hasFrame = j_.contains("frame"), hasTime = j_.contains("time");
        // The two flags are equal both when neither field is present and when both are, so one
        // comparison refuses the two cases.
        if (hasFrame == hasTime) return "needs exactly one of \"frame\" and \"time\"";
        if (hasFrame) {
            const Json& f = j_["frame"];
            if (!f.is_number_integer() || f.get<int64_t>() < 0)
                return "has a \"frame\" that is not a whole number of 0 or more";
            out_.atFrame = true;
            out_.frame = f.get<int64_t>();
            return {};
        }
        auto seconds = Seconds(j_["time"]);
        if (!seconds) return "has a \"time\" that is not a number of seconds of 0 or more";
        out_.atFrame = false;
        out_.seconds = *seconds;
        return {};
    }

    std::string ReadPointer() {
        // Without "finger" the action keeps its default pointer, kMousePointer.
        if (!j_.contains("finger")) return {};
        const Json& f = j_["finger"];
        if (!f.is_number_integer() || f.get<int64_t>() < 0 || f.get<int64_t>() > 1000)
            return "has a \"finger\" that is not a whole number from 0 to 1000";
        out_.pointer = f.get<int>();
        return {};
    }

    std::string ReadPosition() {
        bool hasX = j_.contains("x"), hasY = j_.contains("y");
        if (hasX != hasY) return "has only one of \"x\" and \"y\"";
        // Press and drag must have a position, which the player relies on when it dereferences it.
        // A release may leave it out, and then ends where the pointer already is; keys may not
        // have one.
        bool needed = out_.type == Type::Press || out_.type == Type::Drag;
        bool allowed = needed || out_.type == Type::Release;
        if (!hasX) return needed ? "needs \"x\" and \"y\"" : std::string();
        if (!allowed) return fmt::format("a \"{}\" takes no \"x\" and \"y\"", NameOf(out_.type));
        const Json &x = j_["x"], &y = j_["y"];
        // The range is tested as a double, before the value is narrowed to float for the position.
        auto inRange = [](const Json& v) {
            return v.is_number() && std::abs(v.get<double>()) <= kMaxCoordinate;
        };
        if (!inRange(x) || !inRange(y))
            return fmt::format("has \"x\" or \"y\" that is not a number within ±{}",
                               kMaxCoordinate);
        out_.position = math::Vec2(x.get<float>(), y.get<float>());
        return {};
    }

    std::string ReadDuration() {
        bool hasFrames = j_.contains("frames"), hasSeconds = j_.contains("seconds");
        // A drag without a duration keeps the defaults, 0 frames, which is a single jump.
        if (!hasFrames && !hasSeconds) return {};
        if (out_.type != Type::Drag) return "only a \"drag\" takes a duration";
        if (hasFrames && hasSeconds) return "has both \"frames\" and \"seconds\"";
        if (hasFrames) {
            const Json& f = j_["frames"];
            if (!f.is_number_integer() || f.get<int64_t>() < 0)
                return "has \"frames\" that is not a whole number of 0 or more";
            out_.durationInFrames = true;
            out_.durationFrames = f.get<int64_t>();
            return {};
        }
        auto seconds = Seconds(j_["seconds"]);
        if (!seconds) return "has \"seconds\" that is not a number of 0 or more";
        out_.durationInFrames = false;
        out_.durationSeconds = *seconds;
        return {};
    }

    std::string ReadKey() {
        bool isKey = out_.type == Type::KeyDown || out_.type == Type::KeyUp;
        // A "key" on a pointer action is an error rather than ignored. For key actions, "x", "y"
        // and durations have already been refused by the earlier steps, which leaves only "finger"
        // to rule out here.
        if (!isKey)
            return j_.contains("key") ? "only \"keydown\" and \"keyup\" take a \"key\"" : "";
        if (j_.contains("finger")) return "a key takes no \"finger\"";
        if (!j_.contains("key") || !j_["key"].is_string()) return "needs a \"key\" name";
        auto key = KeyFromName(j_["key"].get<std::string>());
        if (!key) return fmt::format("names an unknown key \"{}\"", j_["key"].get<std::string>());
        out_.key = *key;
        return {};
    }

    // Shared by "time" and "seconds"; it gives nothing for non-numbers, negative values and
    // infinities, and each caller words its own error.
    static std::optional<double> Seconds(const Json& j) {
        if (!j.is_number()) return std::nullopt;
        double s = j.get<double>();
        if (!std::isfinite(s) || s < 0) return std::nullopt;
        return s;
    }

    const Json& j_;
    ScriptedAction& out_;
};

// Checks the fields around the action list and fills in script.build and script.screen on the way;
// returns an error text, empty when the header is sound. Each field is looked up with contains()
// first, because root is const and indexing a const JSON object by a missing key is not allowed.
std::string CheckHeader(const Json& root, InputScriptKind kind, InputScript& script) {
    for (const auto& [key, value] : root.items())
        if (key != "format" && key != "version" && key != "build" && key != "screen" &&
            key != "actions")
            return fmt::format("unknown field \"{}\"", key);
    if (!root.contains("format") || root["format"] != kFormat)
        return fmt::format("\"format\" is not \"{}\"", kFormat);
    if (!root.contains("version") || root["version"] != kFormatVersion)
        return fmt::format("\"version\" is not {}", kFormatVersion);
    if (root.contains("build")) {
        if (!root["build"].is_string()) return "\"build\" is not a text";
        script.build = root["build"].get<std::string>();
    }
    const std::string& ours = Application::version();
    // A hand-written script without a build passes both tests. A recording without one stops here,
    // and a build that is named must equal this one for either kind.
    if (kind == InputScriptKind::Recording && script.build.empty())
        return fmt::format("it names no build; this is build {}", ours);
    if (!script.build.empty() && script.build != ours)
        return fmt::format("it was recorded by build {} and this is build {}", script.build, ours);
    if (root.contains("screen")) {
        const Json& s = root["screen"];
        // The bounds are checked as 64-bit values before the sizes are read as int, so a huge
        // number is refused instead of being cut down to a plausible one.
        if (!s.is_array() || s.size() != 2 || !s[0].is_number_integer() ||
            !s[1].is_number_integer() || s[0].get<int64_t>() <= 0 || s[1].get<int64_t>() <= 0 ||
            s[0].get<int64_t>() > 100000 || s[1].get<int64_t>() > 100000)
            return "\"screen\" is not [width, height] in pixels";
        script.screen = InputScript::ScreenSize{s[0].get<int>(), s[1].get<int>()};
    }
    if (!root.contains("actions") || !root["actions"].is_array())
        return "\"actions\" is not a list";
    return {};
}

}  // namespace

std::optional<InputScript> InputScript::Parse(std::string_view text, InputScriptKind kind,
                                              std::string& error) {
    Json root;
    std::string why;
    if (!ParseJson(text, root, why)) {
        error = fmt::format("not valid JSON (damaged or cut short): {}", why);
        return std::nullopt;
    }
    InputScript script;
    // Points at the list itself in either form: the root for a bare list, or the "actions" member,
    // which CheckHeader has confirmed to be an array.
    const Json* actions = &root;
    if (root.is_object()) {
        if (auto e = CheckHeader(root, kind, script); !e.empty()) {
            error = e;
            return std::nullopt;
        }
        actions = &root["actions"];
    } else if (!root.is_array()) {
        error = "neither a list of actions nor an object with \"actions\"";
        return std::nullopt;
    } else if (kind == InputScriptKind::Recording) {
        error = fmt::format("a bare list names no build; this is build {}", Application::version());
        return std::nullopt;
    }
    script.actions.reserve(actions->size());
    for (size_t i = 0; i < actions->size(); ++i) {
        // A fresh action for each entry, so that fields the JSON leaves out hold their defaults
        // and not values from the entry before.
        ScriptedAction a;
        if (auto e = ActionReader((*actions)[i], a).Read(); !e.empty()) {
            error = fmt::format("action {} {}", i, e);
            return std::nullopt;
        }
        script.actions.push_back(a);
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             InputScriptKind kind, std::string& error) {
    auto text = ReadTextFile(file);
    if (!text) {
        error = fmt::format("{}: cannot be read", file.string());
        return std::nullopt;
    }
    auto script = Parse(*text, kind, error);
    if (!script) error = fmt::format("{}: {}", file.string(), error);
    return script;
}

// Fields that equal their defaults, such as the mouse pointer or a drag of 0 frames, are left out,
// and reading the text back restores them. A drag timed in seconds writes its duration even at 0,
// since that is what marks it as timed.
std::string InputScript::ToJson() const {
    Json out = Json::array();
    for (const ScriptedAction& a : actions) {
        Json j = Json::object();
        if (a.atFrame) {
            j["frame"] = a.frame;
        } else {
            j["time"] = a.seconds;
        }
        j["type"] = NameOf(a.type);
        if (a.pointer != kMousePointer) j["finger"] = a.pointer;
        if (a.position) {
            j["x"] = a.position->x;
            j["y"] = a.position->y;
        }
        if (a.type == Type::Drag && a.durationInFrames && a.durationFrames > 0)
            j["frames"] = a.durationFrames;
        if (a.type == Type::Drag && !a.durationInFrames) j["seconds"] = a.durationSeconds;
        if (a.type == Type::KeyDown || a.type == Type::KeyUp) j["key"] = KeyName(a.key);
        out.push_back(std::move(j));
    }
    // The build written is the running one, not the member `build`. A list of pairs that each
    // start with a string becomes a JSON object, while the two plain numbers of the screen below
    // become an array.
    Json root = {
        {"format", kFormat}, {"version", kFormatVersion}, {"build", Application::version()}};
    if (screen) root["screen"] = {screen->width, screen->height};
    root["actions"] = std::move(out);
    // One action per line keeps long recordings readable and diffable.
    std::string text = "{\n";
    // The text is put together by hand to fix the order of the header fields and the line breaks;
    // dump() without arguments gives each value on a single line.
    for (const char* key : {"format", "version", "build", "screen"})
        if (root.contains(key)) text += fmt::format("  \"{}\": {},\n", key, root[key].dump());
    text += "  \"actions\": [";
    const Json& list = root["actions"];
    for (size_t i = 0; i < list.size(); ++i)
        text += fmt::format("{}\n    {}", i ? "," : "", list[i].dump());
    // An empty list closes on the same line, as "actions": [], and a filled one puts the bracket
    // on a line of its own.
    text += list.empty() ? "]\n}\n" : "\n  ]\n}\n";
    return text;
}

bool InputScript::Save(const std::filesystem::path& file, std::string& error) const {
    // The temporary file sits beside the target, so the rename stays within one directory.
    std::filesystem::path temp = file;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << ToJson();
        // Flushing before the test brings out write errors that would otherwise surface only when
        // the stream closes. The enclosing block then closes the file before it is renamed.
        out.flush();
        if (!out) {
            error = fmt::format("{}: cannot be written", temp.string());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        error = fmt::format("{}: cannot be written ({})", file.string(), ec.message());
        // The message has been built from ec by now, so ec can be reused here; a failure to remove
        // the temporary file is not reported.
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace engine
