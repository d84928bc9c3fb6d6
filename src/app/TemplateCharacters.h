#pragma once

#include <optional>
#include <string>
#include <typeindex>

#include "platform/serialize/JsonTextEdit.h"

namespace app {

/// A character component that a template file writes itself: where its JSON lies and the path
/// of the object it sits on ("" for the root).
struct TemplateCharacter {
    engine::JsonPath jsonPath;
    std::string objectPath;
};

/// A kind of component to look for in a template, and how messages name it.
struct TemplateComponentKind {
    std::type_index baseType;
    const char* noun;       // "character"
    const char* described;  // "a kind of HumanBase"
};

/// The component of a kind of `kind.baseType` in the template `document`, read from asset path
/// `where`: the one on the object at `objectPath` when given ("/" for the root), else the only
/// one in the file. It is looked for in components, children and the overrides of nested
/// templates. False, with the reason in `error`, when there is none or more than one.
bool FindTemplateComponent(const engine::Json& document, const TemplateComponentKind& kind,
                           const std::optional<std::string>& objectPath, const std::string& where,
                           TemplateCharacter& found, std::string& error);

/// An object path as messages show it: "/" for the root.
std::string ShownObjectPath(const std::string& objectPath);

}  // namespace app
