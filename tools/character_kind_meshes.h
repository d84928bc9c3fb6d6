// The meshes of the character kinds with faces of their own and of the big character's
// dressing, written by make_character_meshes.
#pragma once

#include <filesystem>

/// Writes bigguy_face, bigguy_body, bigguy_shirt, woman_face and cat_ear into `dir`.
bool WriteCharacterKindMeshes(const std::filesystem::path& dir);
