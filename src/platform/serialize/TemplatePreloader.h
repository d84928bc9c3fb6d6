#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace engine {

class ObjectTemplate;

/// Loads a template, and every template it is built from, ahead of its use, one file a step and
/// the ones it is built from first: each step reads or builds a single file, so that spread over
/// frames no frame does it all, and the build that follows finds everything loaded. What it
/// loaded stays held until Release (through UnloadUnusedAssets too).
class TemplatePreloader {
public:
    /// Starts over with `assetPath`, letting go of what an earlier start held.
    void Start(const std::string& assetPath);
    /// Reads or builds one more file; false once there is nothing left to do.
    bool Step();
    bool done() const { return pending_.empty(); }
    /// Stops the walk and lets go of the templates loaded (they stay cached while something
    /// else holds them).
    void Release();

private:
    struct Pending {
        std::string path;
        bool read = false;  // its own references are known (pushed above it)
    };
    void Read(Pending& entry);

    std::vector<Pending> pending_;  // a stack: the top is built once the ones above it are
    std::set<std::string> seen_;
    std::vector<std::shared_ptr<ObjectTemplate>> held_;
};

}  // namespace engine
