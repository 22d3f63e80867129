#include "app/backends.h"
#include "app/start_error.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scenes.h"
#include "platform/headless/scripted_input.h"
#include "platform/headless/tour.h"
#include "platform/video/mpv_video_backend.h"
#include "platform/video/video_player.h"
#include "platform/vision/camera.h"

#include <iostream>

namespace vestige {

int runTourHeadless(const StartOptions& options, const std::string& script) {
    startRun(options);
    addTourCommands();
    engine::log::startCapture();  // expect-log reads the captured lines
    engine::Tour::installHeadlessSensors();
    engine::vision::Vision::setWaitForResults(true);  // a tour waits for each recognition
    // Videos are decoded as on the desktop, on the tour's clock, without sound or pictures.
    engine::VideoPlayer::setBackendFactory(
        [] { return engine::MpvVideoBackend::create(engine::MpvVideoBackend::headless()); });
    engine::Engine eng;
    engine::ScriptedInput input;
    eng.pollInput = [&] { input.apply(eng.input()); };
    const std::string first = firstScene(options);
    // A first scene that cannot be read shows the error screen; its error line
    // fails the tour unless the script expects it.
    openFirstScene(eng, first);
    eng.frame(1.0f / 60);
    std::string text;
    bool ok = engine::Tour::readFile(script, text) && engine::Tour::runText(text, script, input);
    eng.quit();
    engine::VideoPlayer::setBackendFactory(nullptr);
    // The quit steps (the last statistics save) may log errors of their own.
    ok = ok && engine::Tour::checkErrors(text, script);
    if (ok) engine::log::info("Tour finished: " + script);
    return ok ? 0 : 1;
}

}  // namespace vestige
