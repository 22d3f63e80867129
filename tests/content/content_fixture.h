#pragma once
// A running engine with a tag store and a content folder of its own, for the
// components that read content files and follow the tags.

#include "content/register_content_types.h"
#include "core/data360_manager.h"
#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"

#include "log_lines.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

class ContentScene : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = std::filesystem::temp_directory_path() /
               (std::string("vestige_content_") + info->test_suite_name() + "_" + info->name() + "_" +
                std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        engine::Settings::set("content_dir", dir_.string());
        engine::log::startCapture();
        engine::log::clearCapture();
        // Bound, the classes these tests use have their run-wide values put
        // back by the one reset, here and when the test ends.
        registerCoreTypes();
        registerContentTypes();
        engine::RunState::reset();
        engine_ = std::make_unique<engine::Engine>();
        engine::SceneObject* managers = engine::SceneObject::create("Managers");
        store_ = managers->addComponent<Kovra::TagManager>();
    }
    void TearDown() override {
        engine_.reset();
        engine::RunState::reset();
        engine::log::stopCapture();
        engine::Settings::clear();
        std::filesystem::remove_all(dir_);
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel, std::ios::binary) << text;
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) engine_->frame(1.0f / 60.0f);
    }
    int linesContaining(const std::string& fragment) const { return vestige::testing::countLogged(fragment); }

    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
    Kovra::TagManager* store_ = nullptr;
};
