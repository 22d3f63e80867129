#pragma once
// The visitor's position from a gpsd daemon (libgps), on Linux machines with a
// GPS receiver. A worker thread connects to gpsd, watches its reports and
// keeps the newest fix; the frame only takes that fix under a lock, so a slow
// or silent gpsd never holds up the picture. gpsd that cannot be reached, or
// that goes away mid-walk, is reported once as a failure (the service's status
// becomes Failed); starting the service again connects anew.
//
// Where gpsd is: the setting "gpsd_server" (host, or host:port), by default
// localhost:2947.

#include "platform/location/location.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine::location {

class GpsdSource : public LocationSource {
public:
    static constexpr const char* kDefaultHost = "localhost";
    static constexpr int kDefaultPort = 2947;

    GpsdSource(std::string host, int port);
    ~GpsdSource() override;
    GpsdSource(const GpsdSource&) = delete;
    GpsdSource& operator=(const GpsdSource&) = delete;

    // From the "gpsd_server" setting; a value the setting does not take falls
    // back to the default with one log line.
    static std::unique_ptr<GpsdSource> fromSettings();

    void start(double now) override;
    void stop() override;
    Reading poll(double now) override;

    const std::string& host() const { return host_; }
    int port() const { return port_; }

    struct Shared;  // what the worker and the frame share

private:
    void retire();
    void reap(bool wait);

    std::string host_;
    int port_;
    std::shared_ptr<Shared> shared_;
    std::thread worker_;
    struct Retired {
        std::shared_ptr<Shared> shared;
        std::thread thread;
    };
    std::vector<Retired> retired_;  // stopped workers still finishing a connect
};

}  // namespace engine::location
