#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/serialize/JsonTextEdit.h"

namespace engine {
class GameObject;
}
class Face;
class HumanBase;

namespace app {

/// A template file as it was read for editing: its text and the JSON that text holds.
struct TemplateText {
    std::string assetPath;  // as the author named it, for messages
    std::filesystem::path file;
    std::string text;
    engine::Json document;
};

/// Reads the template at `assetPath` inside the assets folder. False, with the reason in
/// `error`, when it is not there or is not a JSON object.
bool ReadTemplateText(const std::string& assetPath, TemplateText& read, std::string& error);

/// Writes the poses of `human`, which sits in `instance` (a copy of the template), into the
/// component at `component` of the template's text, and replaces the file atomically. Only the
/// bytes of the poses member change, laid out like the text around it: members in declaration
/// order, numbers to four decimals, whole numbers the way the file writes them for each member,
/// no "-0". False, with the reason in `error` and the file untouched, on any failure.
bool SplicePoses(const TemplateText& source, const engine::JsonPath& component,
                 const HumanBase& human, const engine::GameObject& instance, std::string& error);

/// The same for the expressions of `face`: only the bytes of its `expressions` member change.
bool SpliceExpressions(const TemplateText& source, const engine::JsonPath& component,
                       const Face& face, const engine::GameObject& instance, std::string& error);

/// A copy of the template, built from the text's own JSON so that any error in it stops the
/// edit, in the active scene. Null, with the reason in `error`, on any error.
engine::GameObject* InstantiateTemplateText(const TemplateText& source, std::string& error);

}  // namespace app
