// The meshes of the face rig (templates/FaceRig.json), written by make_character_meshes.
#pragma once

#include <filesystem>

/// Writes face_eye, face_pupil, face_lid_upper, face_lid_lower, face_brow and face_mouth into
/// `dir`, printing each file; false when one cannot be written.
bool WriteFaceRigMeshes(const std::filesystem::path& dir);
