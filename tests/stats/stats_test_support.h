#pragma once
// Shared set-up of the statistics component tests: a running engine, a fresh
// data folder, a clock the test sets, a known device, and captured log lines.

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "stats/register_stats_types.h"
#include "stats/stats_clock.h"

#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace vestige::testing {

class StatsComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerStatsTypes();
        engine::Settings::clear();
        engine::Settings::set("data_dir", data.path());
        engine::log::setConsole(false);
        engine::log::startCapture();
        engine::log::clearCapture();
        stats::setClock([this] { return now; });
        engine_ = std::make_unique<engine::Engine>();
        engine::Input::setDeviceIdSource("test-tablet");
    }
    void TearDown() override {
        // What the components said, for a failure that needs explaining.
        if (HasFailure())
            for (const auto& l : engine::log::captured()) std::fprintf(stderr, "log: %s\n", l.text.c_str());
        engine_.reset();
        stats::setClock({});
        engine::Settings::clear();
        engine::log::stopCapture();
        engine::log::clearCapture();
    }

    engine::Engine& eng() { return *engine_; }
    // Runs frames covering `seconds` of time.
    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.25f) eng().frame(0.25f);
    }
    void advanceClock(int seconds) { now = stats::addSeconds(now, seconds); }

    int countLogged(const std::string& fragment) const { return vestige::testing::countLogged(fragment); }
    bool logged(const std::string& fragment) const { return countLogged(fragment) > 0; }
    int countStartingWith(const std::string& prefix) const {
        return vestige::testing::countLoggedStartingWith(prefix);
    }
    // No captured line contains `secret`.
    void expectNeverLogged(const std::string& secret) const {
        for (const auto& l : engine::log::captured())
            EXPECT_EQ(l.text.find(secret), std::string::npos) << l.text;
    }

    TempDir data;
    stats::LocalDateTime now{2024, 3, 9, 14, 5, 33};

private:
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace vestige::testing
