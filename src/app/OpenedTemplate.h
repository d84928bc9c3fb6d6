#pragma once

#include <optional>
#include <string>

#include "app/PoseSplice.h"
#include "app/TemplateCharacters.h"
#include "platform/core/GameObject.h"

namespace app {

/// A template read for editing one of its components, and a copy of it in the active scene.
struct OpenedTemplate {
    TemplateText source;
    TemplateCharacter entry;                 // where the component lies in the text
    engine::GameObject* instance = nullptr;  // the copy
    engine::GameObject* owner = nullptr;     // the object of the copy at the component's path
};

/// Reads the template at `assetPath`, finds its one component of `kind` (on `objectPath` when
/// given) and copies the template into the active scene. False, with the reason in `error`, on
/// any failure; `opened` then holds what was reached.
bool OpenTemplate(const std::string& assetPath, const TemplateComponentKind& kind,
                  const std::optional<std::string>& objectPath, OpenedTemplate& opened,
                  std::string& error);

/// The message for an owner that lacks the component: two objects of one name under one
/// parent, of which the path finds the first.
std::string UntoldSiblingsError(const OpenedTemplate& opened);

/// As OpenTemplate, and the component itself, a `T`, on the copy; null on any failure.
template <class T>
T* OpenTemplateComponent(const std::string& assetPath, const TemplateComponentKind& kind,
                         const std::optional<std::string>& objectPath, OpenedTemplate& opened,
                         std::string& error) {
    if (!OpenTemplate(assetPath, kind, objectPath, opened, error)) return nullptr;
    T* component = opened.owner ? opened.owner->GetComponent<T>() : nullptr;
    if (!component) error = UntoldSiblingsError(opened);
    return component;
}

}  // namespace app
