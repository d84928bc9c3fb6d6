// What the tests of the template editors share: an assets folder holding the template a test
// edits, reading it back, and pose edits written as on the command line.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/PoseEditParsing.h"
#include "platform/resources/Resources.h"
#include "platform/serialize/ObjectTemplate.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace testing_support {

/// A fresh engine whose assets folder is a temporary one; `edited` names the template the
/// tests edit in it.
class TemplateEditingTest : public EngineTest {
protected:
    explicit TemplateEditingTest(std::string edited) : edited_(std::move(edited)) {
        engine::Resources::SetRoot(assets_.path());
    }
    void Write(const std::string& name, const std::string& text) const {
        WriteText(assets_ / name, text);
    }
    std::string FileText(const std::string& name) const { return ReadText(assets_ / name); }
    std::string FileText() const { return FileText(edited_); }
    /// The root of the edited template as its file now describes it.
    engine::GameObject& ReloadedRoot() {
        reloaded_ = engine::ObjectTemplate::LoadFromFile(assets_ / edited_, edited_);
        return reloaded_->mutableRoot();
    }

    TempFolder assets_;
    std::shared_ptr<engine::ObjectTemplate> reloaded_;

private:
    std::string edited_;
};

/// The edit `text` describes, as the editors' command line reads it; a failure when it does
/// not parse.
inline PoseEdit ParsedEdit(const std::string& text) {
    std::string error;
    auto edit = app::ParsePoseEdit(text, error);
    EXPECT_TRUE(edit) << error;
    return edit.value_or(PoseEdit{});
}

}  // namespace testing_support
