/*
 * Reads positions from gpsd on a worker thread and hands the newest one to the frame. start()
 * creates a Shared block and a worker that connects, then sleeps until gpsd or the wake pipe has
 * something; poll() takes over what the worker left there under the mutex. Stopping does not wait:
 * the worker is told through the pipe, set aside, and joined by a later call once it has marked
 * itself done. Just the destructor waits for workers that are still busy.
 */
#include "platform/location/gpsd_source.h"

#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/wake.h"

#include <gps.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <mutex>

namespace engine::location {

// Owned jointly by the source and its worker, so a worker that outlasts stop() still has valid
// memory. A new start gets a new block, and a late result from an old worker cannot reach it.
struct GpsdSource::Shared {
    std::mutex mutex;
    bool fresh = false;  // a fix the frame has not taken yet
    LocationData fix;
    float course = -1;
    bool connected = false;
    bool failed = false;
    std::string failure;
    // The worker's last mark, after which a join is short. Atomic because reap() reads it without
    // the mutex.
    std::atomic<bool> done{false};
    int wake[2] = {-1, -1};  // the frame writes here to stop the worker at once

    // Runs when the last owner lets go, so the pipe is not closed while the worker may still be
    // polling it.
    ~Shared() {
        for (int fd : wake)
            if (fd >= 0) ::close(fd);
    }
};

namespace {

void fail(GpsdSource::Shared& s, std::string why) {
    std::lock_guard lock(s.mutex);
    s.failed = true;
    s.failure = std::move(why);
}

// The thread keeps its own copies of the arguments (std::thread copies them).
void work(const std::shared_ptr<GpsdSource::Shared>& sp, const std::string& host, int port) {
    GpsdSource::Shared& s = *sp;
    const std::string where = host + ":" + std::to_string(port);
    gps_data_t data{};
    // This can block for long and does not watch the pipe, which is why stopped workers are set
    // aside instead of joined at once.
    if (gps_open(host.c_str(), std::to_string(port).c_str(), &data) != 0) {
        fail(s, "location: cannot reach gpsd at " + where + " (" + gps_errstr(errno) +
                    "); the map goes on without the visitor's position");
        s.done = true;
        wake::poke();
        return;
    }
    gps_stream(&data, WATCH_ENABLE | WATCH_JSON, nullptr);
    {
        std::lock_guard lock(s.mutex);
        s.connected = true;
    }
    for (;;) {
        // No timeout: the worker sleeps until gpsd sends something or the frame writes to the
        // pipe.
        pollfd fds[2] = {{data.gps_fd, POLLIN, 0}, {s.wake[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) continue;
        // Tested before the gpsd errors, so a stop that coincides with a lost connection is not
        // reported as a failure.
        if (fds[1].revents) break;  // stopped
        if (n < 0 || (fds[0].revents & (POLLERR | POLLNVAL))) {
            fail(s, "location: lost gpsd at " + where + "; the map goes on without the visitor's position");
            break;
        }
        // A hangup goes on to the read as well, which takes data still waiting or fails and
        // reports that gpsd went away.
        if (!(fds[0].revents & (POLLIN | POLLHUP))) continue;
        if (gps_read(&data, nullptr, 0) < 0) {
            fail(s,
                 "location: gpsd at " + where + " went away; the map goes on without the visitor's position");
            break;
        }
        // Reports without a usable 2D position are skipped, and the last fix stays as it was.
        if (!(data.set & LATLON_SET) || data.fix.mode < MODE_2D || !std::isfinite(data.fix.latitude) ||
            !std::isfinite(data.fix.longitude))
            continue;
        // The fields are written under one lock, so the frame cannot see half of an old fix and
        // half of a new one.
        std::lock_guard lock(s.mutex);
        s.fix.latitude = static_cast<float>(data.fix.latitude);
        s.fix.longitude = static_cast<float>(data.fix.longitude);
        s.fix.altitude = std::isfinite(data.fix.altMSL) ? static_cast<float>(data.fix.altMSL) : 0.0f;
        s.fix.horizontalAccuracy = std::isfinite(data.fix.eph) ? static_cast<float>(data.fix.eph) : 0.0f;
        s.fix.timestamp = static_cast<double>(data.fix.time.tv_sec) + data.fix.time.tv_nsec * 1e-9;
        const bool moving = std::isfinite(data.fix.speed) && data.fix.speed > 0.3;
        // The track means little when standing still, so -1 stands for no course: at 0.2 m/s it is
        // -1, at 1.4 m/s with track 90 it is 90.
        s.course = moving && std::isfinite(data.fix.track) ? static_cast<float>(data.fix.track) : -1.0f;
        s.fresh = true;
        wake::poke();  // a sleeping frame loop shows the new position
    }
    gps_stream(&data, WATCH_DISABLE, nullptr);
    gps_close(&data);
    s.done = true;
    wake::poke();
}

}  // namespace

GpsdSource::GpsdSource(std::string host, int port) : host_(std::move(host)), port_(port) {}

GpsdSource::~GpsdSource() {
    // The stop has to be sent first, or the join would wait for a worker asleep in poll(). It may
    // still have to wait for a connect to end.
    retire();
    reap(true);
}

std::unique_ptr<GpsdSource> GpsdSource::fromSettings() {
    const std::string value = Settings::getOr("gpsd_server", "", "VESTIGE_GPSD_SERVER");
    std::string host = kDefaultHost;
    int port = kDefaultPort;
    if (!value.empty()) {
        // The branches below test for neither a missing bracket nor a malformed port, so such
        // values have to be stopped here; stoi throws on text that is no number.
        if (const std::string why = Settings::check("gpsd_server", value); !why.empty()) {
            log::error("location: " + why + "; reading gpsd at localhost:2947");
        } else if (value.front() == '[') {
            const auto close = value.find(']');
            // Brackets let a host contain colons: "[HOST]:2950" has its closing bracket at 5, so
            // the host is the 4 characters from 1 and the port starts at 7.
            host = value.substr(1, close - 1);
            if (close + 1 < value.size()) port = std::stoi(value.substr(close + 2));
        } else if (const auto colon = value.find(':'); colon != std::string::npos) {
            host = value.substr(0, colon);
            port = std::stoi(value.substr(colon + 1));
        } else {
            host = value;
        }
    }
    return std::make_unique<GpsdSource>(host, port);
}

void GpsdSource::start(double) {
    retire();
    reap(false);
    auto s = std::make_shared<Shared>();
    if (::pipe(s->wake) != 0) {
        std::lock_guard lock(s->mutex);
        s->failed = true;
        // Without a pipe no worker is started; the block carries the failure so that poll()
        // reports it like any other.
        s->failure = std::string("location: cannot start reading gpsd (") + std::strerror(errno) + ")";
        s->done = true;
        shared_ = s;
        return;
    }
    shared_ = s;
    worker_ = std::thread(work, s, host_, port_);
}

void GpsdSource::stop() {
    retire();
    reap(false);
}

void GpsdSource::retire() {
    if (!shared_) return;
    if (shared_->wake[1] >= 0) {
        const char byte = 1;
        // The byte is never read back, so a worker still connecting finds it at its first poll()
        // and stops then.
        [[maybe_unused]] const auto ignored = ::write(shared_->wake[1], &byte, 1);
    }
    // Moving the thread out leaves worker_ empty, which start() needs: assigning over a joinable
    // std::thread ends the program.
    if (worker_.joinable()) retired_.push_back({shared_, std::move(worker_)});
    shared_.reset();
}

void GpsdSource::reap(bool wait) {
    for (auto it = retired_.begin(); it != retired_.end();) {
        // Without wait, workers that are not done are left for a later call, so the frame is not
        // held up.
        if (wait || it->shared->done) {
            it->thread.join();
            it = retired_.erase(it);
        } else {
            ++it;
        }
    }
}

Reading GpsdSource::poll(double) {
    Reading r;
    // Done every frame, so finished workers are joined even if the source is not started again.
    if (!retired_.empty()) reap(false);
    if (!shared_) return r;
    // Held briefly on both sides: the worker connects and reads outside this lock.
    std::lock_guard lock(shared_->mutex);
    if (shared_->fresh) {
        // A fix that came just before the failure still counts; the failure
        // is reported next frame.
        shared_->fresh = false;
        r.kind = Reading::Kind::Fix;
        r.fix = shared_->fix;
        r.course = shared_->course;
        return r;
    }
    if (shared_->failed) {
        r.kind = Reading::Kind::Failed;
        r.failure = shared_->failure;
        return r;
    }
    if (shared_->connected) r.kind = Reading::Kind::Waiting;
    return r;
}

}  // namespace engine::location
