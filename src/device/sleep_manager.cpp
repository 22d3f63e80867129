/*
 * Samples the accelerometer on a timer and sorts the samples into windows, each judged moving or
 * still by its mean. onCreate settles which instance survives, onFirstFrame prepares the filter
 * and starts the timer, and AddAccelero feeds endWindow, which tags the start of movement or
 * closes the statistics record after enough still windows.
 */
#include "device/sleep_manager.h"

#include "core/tag_manager.h"
#include "device/decimal_text.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "stats/stats_manager.h"
#include "stats/upload_to_ftp.h"

#include <numeric>

engine::Ref<SleepManager> SleepManager::instance;

void SleepManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<SleepManager>("SleepManager")
        .field("accelerometerUpdateInterval", &SleepManager::accelerometerUpdateInterval)
        .field("lowPassKernelWidthInSeconds", &SleepManager::lowPassKernelWidthInSeconds)
        .field("shakeDetectionThreshold", &SleepManager::shakeDetectionThreshold)
        .op("AddAccelero", &SleepManager::AddAccelero);
}

void SleepManager::onCreate() {
    if (instance && instance.get() != this) {
        engine::destroy(&object());
        return;
    }
    instance = this;
    engine::keepAcrossLoads(&object());
}

void SleepManager::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void SleepManager::onFirstFrame() {
    // A duplicate whose destruction is pending must not start a second timer.
    if (instance.get() != this) return;
    isMoving = false;
    accelero.clear();
    // With the defaults this is (1/60) / 1, about 0.0167: each sample moves lowPassValue a
    // sixtieth of the way to the reading.
    lowPassFilterFactor = accelerometerUpdateInterval / lowPassKernelWidthInSeconds;
    // Squared in place, 0.06 becomes 0.0036, which compares directly with the squared lengths in
    // accelero. It must run once only, since a second pass would square it again.
    shakeDetectionThreshold *= shakeDetectionThreshold;
    // Starting from the present reading keeps gravity from counting as motion in the first
    // windows.
    lowPassValue = engine::device::Device::accelerometer().read().value_or(engine::Vec3{});
    invokeRepeating([this] { AddAccelero(); }, 1, 1);
}

void SleepManager::AddAccelero() {
    const auto reading = engine::device::Device::accelerometer().read();
    if (!reading) return;  // no accelerometer: nothing to tell stillness by
    const engine::Vec3 a = *reading;
    lowPassValue = lowPassValue + (a - lowPassValue) * lowPassFilterFactor;
    deltaAcceleration = a - lowPassValue;
    accelero.push_back(engine::Vec3::dot(deltaAcceleration, deltaAcceleration));
    if (accelero.size() >= kWindow) endWindow();
}

void SleepManager::endWindow() {
    const float m = std::accumulate(accelero.begin(), accelero.end(), 0.0f) / static_cast<float>(kWindow);
    if (m > shakeDetectionThreshold) {
        // One moving window breaks the run, so still windows count only when consecutive.
        numberOfSuccessiveIdle = 0;
        if (!isMoving) {
            if (Kovra::TagManager* store = Kovra::TagManager::instance.get())
                store->AddTag("isMoving", decimalText(m));
        }
        isMoving = true;
    } else {
        ++numberOfSuccessiveIdle;
        // Equality, not "at least": the count goes on to 4, 5 and beyond without closing the
        // record again until movement resets it.
        if (numberOfSuccessiveIdle == kStillWindows) closeRecord();
        isMoving = false;
    }
    accelero.clear();
}

void SleepManager::closeRecord() {
    engine::log::info("device: lying still; the statistics record is saved, sent and a new one begun");
    StatsManager* stats = StatsManager::instance.get();
    upload_to_ftp* uploader = upload_to_ftp::instance.get();
    if (!stats) engine::log::warning("SleepManager: no statistics recorder (StatsManager) to save");
    // The new record begins before the folder is listed: the uploader never
    // sends the file the recorder is still writing, and this one is finished.
    // A record that could not be saved stays the current one, so that none of
    // it is lost; the next save tries again.
    if (stats && stats->Save()) stats->init();
    // Runs even when there is no recorder or its save failed, so files finished earlier still go
    // out.
    if (uploader)
        uploader->UploadStatFiles();
    else
        engine::log::warning("SleepManager: no statistics uploader (upload_to_ftp) to send the statistics");
}
