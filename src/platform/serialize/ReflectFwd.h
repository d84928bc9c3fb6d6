#pragma once

namespace engine {

/// Collects the configurable fields of T (platform/serialize/Reflector.h). A header declares
/// `static void Reflect(engine::Reflector<T>& r);` and the type's .cpp file, which includes the
/// codecs, defines it.
template <class T>
class Reflector;

}  // namespace engine
