/*
 * Reads a template's text, locates one component in it and instantiates the copy to be edited, so
 * that the text entry and the copy's object stand for the same place.
 */
#include "app/OpenedTemplate.h"

#include <fmt/format.h>

#include "platform/serialize/ObjectTemplate.h"

namespace app {

bool OpenTemplate(const std::string& assetPath, const TemplateComponentKind& kind,
                  const std::optional<std::string>& objectPath, OpenedTemplate& opened,
                  std::string& error) {
    // Reading and finding come first, so a wrong path or kind leaves no copy in the scene.
    if (!ReadTemplateText(assetPath, opened.source, error) ||
        !FindTemplateComponent(opened.source.document, kind, objectPath, assetPath, opened.entry,
                               error))
        return false;
    opened.instance = InstantiateTemplateText(opened.source, error);
    if (!opened.instance) return false;
    opened.owner = engine::FindBelow(*opened.instance, opened.entry.objectPath);
    return true;
}

std::string UntoldSiblingsError(const OpenedTemplate& opened) {
    return fmt::format("{}: object \"{}\" cannot be told from its siblings",
                       opened.source.assetPath, ShownObjectPath(opened.entry.objectPath));
}

}  // namespace app
