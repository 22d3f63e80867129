#include "stats/upload_to_ftp.h"

#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/net/ftp_batch.h"
#include "platform/net/ftp_upload.h"
#include "stats/stats_clock.h"
#include "stats/stats_file.h"
#include "stats/stats_manager.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

engine::Ref<upload_to_ftp> upload_to_ftp::instance;

void upload_to_ftp::bind() {
    engine::RunState::add(instance);
    // FTPPassword stays settable for completeness, but deployments give it in
    // the settings file or the environment, never in a scene.
    engine::Registry::add<upload_to_ftp>("upload_to_ftp", "Behaviour")
        .field("FTPServer", &upload_to_ftp::FTPServer)
        .field("FTPPath", &upload_to_ftp::FTPPath)
        .field("FTPUserName", &upload_to_ftp::FTPUserName)
        .field("FTPPassword", &upload_to_ftp::FTPPassword)
        .field("checkNetwork", &upload_to_ftp::checkNetwork)
        .field("allowCarrierDataNetwork", &upload_to_ftp::allowCarrierDataNetwork)
        .field("autoRepeat", &upload_to_ftp::autoRepeat)
        .field("waitingTime", &upload_to_ftp::waitingTime)
        .op("UploadStatFiles", &upload_to_ftp::UploadStatFiles);
}

namespace {

constexpr long kDefaultStageTimeout = 10;
constexpr long kDefaultReplyTimeout = 120;
constexpr int kShortestPeriod = 1;
// A file that failed is tried again after this long, twice as long after each
// further failure, but never less often than once an hour.
constexpr long long kFirstRetry = 30;
constexpr long long kLongestRetry = 3600;

std::string setting(const char* key, const char* env, const std::string& fallback) {
    const auto v = engine::Settings::get(key, env);
    return v && !v->empty() ? *v : fallback;
}

bool networkAllows(bool allowCarrier) {
    switch (engine::Input::reachability()) {
        case engine::NetworkReachability::ViaLocalAreaNetwork:
            return true;
        case engine::NetworkReachability::ViaCarrierDataNetwork:
            return allowCarrier;
        case engine::NetworkReachability::NotReachable:
            return false;
    }
    return false;
}

// A setting in whole seconds above 0, or `fallback` (with a warning when
// the value is not one).
long seconds(const char* key, const char* env, long fallback) {
    const std::string text = setting(key, env, "");
    if (text.empty()) return fallback;
    try {
        size_t used = 0;
        const long value = std::stol(text, &used);
        if (used == text.size() && value > 0) return value;
    } catch (const std::exception&) {}
    engine::log::warning("Setting " + std::string(key) + " \"" + text +
                         "\" is not a number of seconds; using " + std::to_string(fallback));
    return fallback;
}

// Transport options shared by every upload of the run.
bool transportSettings(engine::net::FtpTarget& target, std::string& error) {
    const std::string tls = setting("ftp_tls", "VESTIGE_FTP_TLS", "");
    if (!engine::net::parseFtpSecurity(tls, target.security)) {
        // Sending in the clear when encryption was asked for would expose the
        // password; refuse instead.
        error = "unknown ftp_tls value \"" + tls + "\" (expected on or off)";
        return false;
    }
    target.caFile = setting("ftp_ca_file", "VESTIGE_FTP_CA_FILE", "");
    target.stageTimeoutSeconds = seconds("ftp_timeout", "VESTIGE_FTP_TIMEOUT", kDefaultStageTimeout);
    target.replyTimeoutSeconds =
        seconds("ftp_reply_timeout", "VESTIGE_FTP_REPLY_TIMEOUT", kDefaultReplyTimeout);
    return true;
}

// The whole target of an upload; false with `error` when it cannot be made.
bool makeTarget(const std::string& server, const std::string& username, const std::string& password,
                const std::string& initialPath, engine::net::FtpTarget& target, std::string& error) {
    target.server = server;
    target.folder = initialPath;
    target.user = username;
    target.password = password;
    if (server.empty()) {
        error = "no FTP server configured (setting ftp_server or VESTIGE_FTP_SERVER)";
        return false;
    }
    return transportSettings(target, error);
}

// A file is deleted once sent, unless it was saved again meanwhile: the
// version on the disk then holds events that never went, and is sent by the
// next attempt (under a name of its own: the server's copy stays as it is).
void sentFile(const std::string& file, const engine::net::FileVersion& sent) {
    const auto now = engine::net::fileVersion(file);
    if (!now) return;
    if (*now != sent) {
        engine::log::info("Statistics file " + file +
                          " was saved again while it was sent; it is sent again later");
        return;
    }
    std::error_code ec;
    if (!std::filesystem::remove(file, ec) && ec)
        engine::log::warning("Cannot delete sent statistics file " + file + ": " + ec.message());
}

// What the server shows of a file: its own name, or the one it took there.
void sentAs(const std::string& file, const engine::net::FtpBatchStep& step) {
    const std::string name = std::filesystem::path(file).filename().string();
    if (step.alreadyThere)
        engine::log::info("Statistics file " + name +
                          " was on the server already (an earlier attempt); kept once");
    else if (!step.remoteName.empty() && step.remoteName != name)
        engine::log::info("Statistics file " + name + " is on the server as " + step.remoteName +
                          ": its own name was taken there");
}

// The name a file takes on the server when its own is taken there: the next
// second of the format (a clock set back, another tablet with the same id).
std::string nextServerName(const std::string& taken) { return stats::nextSecondName(taken); }

long long clockSeconds() { return stats::secondsOf(stats::now()); }

// How long quitting lets a running attempt go on before it is cancelled, and
// how long it then waits for the cancel to take hold (about a second).
constexpr std::chrono::milliseconds kQuitGrace{2000};
constexpr std::chrono::milliseconds kCancelWait{2000};

}  // namespace

std::string upload_to_ftp::server() const { return setting("ftp_server", "VESTIGE_FTP_SERVER", FTPServer); }
std::string upload_to_ftp::path() const { return setting("ftp_path", "VESTIGE_FTP_PATH", FTPPath); }
std::string upload_to_ftp::userName() const { return setting("ftp_user", "VESTIGE_FTP_USER", FTPUserName); }
std::string upload_to_ftp::password() const {
    return setting("ftp_password", "VESTIGE_FTP_PASSWORD", FTPPassword);
}

void upload_to_ftp::onCreate() {
    if (instance && instance.get() != this) {
        engine::destroy(&object());
        return;
    }
    instance = this;
}

void upload_to_ftp::onFirstFrame() {
    firstFrameDone_ = true;
    startRepeating();
}

// Switching the object or the component off ends the periodic upload (the
// engine drops the timers of an inactive object); switching it on again starts
// it anew, a full period before the first attempt.
void upload_to_ftp::onEnable() {
    if (firstFrameDone_) startRepeating();
}

void upload_to_ftp::onDisable() { cancelInvokes(); }

void upload_to_ftp::startRepeating() {
    cancelInvokes();
    if (!autoRepeat) return;
    int seconds = waitingTime;
    if (seconds < kShortestPeriod) {
        // A period of 0 would make the engine call once and never again, and a
        // very short one would hammer the server.
        engine::log::warning("upload_to_ftp on " + object().path() + ": waitingTime " +
                             std::to_string(seconds) + " s is below " + std::to_string(kShortestPeriod) +
                             " s; uploading every " + std::to_string(kShortestPeriod) + " s");
        seconds = kShortestPeriod;
    }
    const float period = static_cast<float>(seconds);
    invokeRepeating([this] { UploadStatFiles(); }, period, period);
}

bool upload_to_ftp::uploading() const { return batch_ && !batch_->done(); }

void upload_to_ftp::UploadStatFiles() {
    if (uploading()) {
        followUpListing_ = true;
        return;
    }
    SendFileList(stats::listStatFiles(engine::Settings::dataDir()));
}

void upload_to_ftp::SendFileList(const std::vector<std::string>& files) {
    if (uploading()) {
        for (const auto& f : files)
            if (std::find(followUpFiles_.begin(), followUpFiles_.end(), f) == followUpFiles_.end())
                followUpFiles_.push_back(f);
        return;
    }
    engine::log::debug("try to connect");
    if (!checkNetwork) return;
    if (!networkAllows(allowCarrierDataNetwork)) {
        engine::log::debug("No internet :(");
        return;
    }
    const std::vector<std::string> sending = due(files);
    if (sending.empty()) return;
    engine::net::FtpTarget target;
    std::string error;
    if (!makeTarget(server(), userName(), password(), path(), target, error)) {
        // The first file fails without a transfer, which ends the attempt.
        engine::log::info("Upload " + sending.front());
        engine::log::error("Error uploading file: " + error);
        return;
    }
    const engine::Ref<upload_to_ftp> self(this);
    batch_ = engine::net::FtpBatch::start(
        sending, std::move(target),
        [self](const engine::net::FtpBatchStep& step) {
            if (upload_to_ftp* u = self.get()) u->handleStep(step);
        },
        nextServerName);
}

// The app's lines of each step, on the main thread.
void upload_to_ftp::handleStep(const engine::net::FtpBatchStep& step) {
    using Kind = engine::net::FtpBatchStep::Kind;
    switch (step.kind) {
        case Kind::Sending:
            engine::log::info("Upload " + step.file);
            break;
        case Kind::Sent:
            trouble_.erase(step.file);
            sentAs(step.file, step);
            sentFile(step.file, step.sent);
            engine::log::info("Upload successful.");
            break;
        case Kind::Failed:
            if (step.serverUnreachable)
                // The server's trouble, not the file's: every attempt says so.
                engine::log::error("Error uploading file: " + step.error);
            else
                fileFailed(step.file, step.error);
            break;
        case Kind::Done:
            attemptEnded();
            break;
    }
}

void upload_to_ftp::fileFailed(const std::string& file, const std::string& error) {
    Trouble& t = trouble_[file];
    const long long now = clockSeconds();
    ++t.failures;
    t.lastFailure = now;
    long long wait = kFirstRetry;
    for (int i = 1; i < t.failures && wait < kLongestRetry; ++i) wait *= 2;
    wait = std::min(wait, kLongestRetry);
    t.nextTry = now + wait;
    const long long day = now / 86400;
    const std::string name = std::filesystem::path(file).filename().string();
    if (t.reportedDay != day) {
        // Once a day at error level, and counted in the visit's statistics,
        // which reach the server with the next file that goes.
        t.reportedDay = day;
        engine::log::error("Error uploading file: " + error);
        engine::log::info("Statistics file " + name + " could not be sent (" + std::to_string(t.failures) +
                          " failed attempt(s)); it stays on the device and is tried again in " +
                          std::to_string(wait) + " s");
        if (StatsManager* recorder = StatsManager::instance.get())
            recorder->addTagStats("statsUploadFailed", name + ":" + std::to_string(t.failures));
        return;
    }
    engine::log::info("Upload of " + name + " failed again (" + std::to_string(t.failures) +
                      " failed attempts): " + error + "; next try in " + std::to_string(wait) + " s");
}

int upload_to_ftp::failures(const std::string& file) const {
    const auto it = trouble_.find(file);
    return it == trouble_.end() ? 0 : it->second.failures;
}

std::vector<std::string> upload_to_ftp::due(const std::vector<std::string>& files) const {
    const StatsManager* recorder = StatsManager::instance.get();
    const std::string open = recorder ? recorder->path() : std::string();
    const long long now = clockSeconds();
    std::vector<std::string> out;
    for (const auto& f : files) {
        // The recorder still writes to it; it goes once the next one begins.
        if (!open.empty() && f == open) continue;
        if (const auto it = trouble_.find(f); it != trouble_.end()) {
            // A clock set back does not make a file wait for a day.
            const Trouble& t = it->second;
            if (now < t.nextTry && now >= t.lastFailure) continue;
        }
        out.push_back(f);
    }
    return out;
}

void upload_to_ftp::attemptEnded() {
    batch_.reset();
    if (stopping_ || (!followUpListing_ && followUpFiles_.empty())) return;
    std::vector<std::string> files = std::move(followUpFiles_);
    followUpFiles_.clear();
    if (followUpListing_) {
        for (auto& f : stats::listStatFiles(engine::Settings::dataDir()))
            if (std::find(files.begin(), files.end(), f) == files.end()) files.push_back(std::move(f));
    }
    followUpListing_ = false;
    SendFileList(files);
}

// Ends the running attempt within a bounded time and hands its last steps
// over (log lines, deletions of what was sent). Files not sent stay.
void upload_to_ftp::endAttempt(bool waitForIt) {
    stopping_ = true;
    followUpListing_ = false;
    followUpFiles_.clear();
    if (!batch_) return;
    const std::shared_ptr<engine::net::FtpBatch> batch = batch_;
    if (!waitForIt || !batch->waitForWorker(kQuitGrace)) {
        batch->cancel();
        batch->waitForWorker(kCancelWait);
    }
    batch->deliver();
    if (!batch->done()) {
        engine::log::warning(
            "Statistics upload did not stop in time; the files not sent stay for the next run");
        batch->abandon();
    }
    batch_.reset();
}

void upload_to_ftp::onQuit() { endAttempt(true); }

void upload_to_ftp::onDestroy() { endAttempt(false); }

bool upload_to_ftp::UploadFile(const std::string& filename, const std::string& server,
                               const std::string& username, const std::string& password,
                               const std::string& initialPath) {
    engine::net::FtpTarget target;
    std::string error;
    if (makeTarget(server, username, password, initialPath, target, error)) {
        const engine::net::FtpResult result = engine::net::uploadFile(filename, target, nextServerName);
        if (result.ok) {
            engine::net::FtpBatchStep step;
            step.remoteName = result.remoteName;
            step.alreadyThere = result.alreadyThere;
            sentAs(filename, step);
            sentFile(filename, result.sent);
            engine::log::info("Upload successful.");
            return true;
        }
        error = result.error;
    }
    engine::log::error("Error uploading file: " + error);
    return false;
}
