#pragma once
// The stillness watcher: notices that the tablet has been put down, and then
// closes the visit's statistics record (saved, sent, a new record started), and
// notices when it is picked up again (the keyed tag "isMoving", which the
// statistics record as the start of a new use).
//
// Once a second it takes the acceleration, follows its slow drift with a
// low-pass filter and keeps how far the reading is from it (the squared length
// of the difference). Every five samples it averages them: above the shake
// threshold (0.06 g, squared) the device is moving; otherwise it counts one
// more still window, and at the third in a row (15 s at rest) it saves the
// statistics file, starts sending the statistics files and begins a new
// record, once per still period. A device without an accelerometer gives no
// samples and is never taken for lying still. One watcher serves the whole run
// and keeps its object across scene loads.
//
//   <object name="Sleep"><SleepManager/></object>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <vector>

class SleepManager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<SleepManager> instance;

    // Squared distances of the last samples from the filtered acceleration.
    std::vector<float> accelero;
    float accelerometerUpdateInterval = 1.0f / 60.0f;
    float lowPassKernelWidthInSeconds = 1.0f;
    // In g; squared on the first frame, and then compared with the window's mean.
    float shakeDetectionThreshold = 0.06f;
    std::int32_t numberOfSuccessiveIdle = 0;
    bool isMoving = true;
    engine::Vec3 deltaAcceleration{};
    float lowPassFilterFactor = 0;
    engine::Vec3 lowPassValue{};

    // Samples per window, and still windows before the record is closed.
    static constexpr std::size_t kWindow = 5;
    static constexpr std::int32_t kStillWindows = 3;

    // One sample of the acceleration (once a second).
    void AddAccelero();

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

private:
    void endWindow();
    static void closeRecord();
};
