// What the statistics upload costs the frame loop when the server never
// answers (a listening socket that takes the connection and says nothing),
// next to a frame with no upload, in the same run. The transfer itself runs on
// a worker thread; a request only starts it.
//
// Also: one read of this machine's network reachability (route tables and
// interface files), which the desktop loop does at most once a second.

#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/net/reachability.h"
#include "stats/register_stats_types.h"
#include "stats/upload_to_ftp.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace {

// A loopback port whose connections are completed by the kernel and never
// accepted, so no FTP greeting ever comes.
struct SilentServer {
    SilentServer() {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(fd, 64) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
    }
    ~SilentServer() { ::close(fd); }
    int fd = -1;
    int port = 0;
};

struct Scene {
    Scene() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-bench-XXXXXX").string();
        folder = mkdtemp(tmpl.data());
        registerStatsTypes();
        engine::log::setConsole(false);
        engine::Settings::clear();
        engine::Settings::set("data_dir", folder);
        engine::Settings::set("ftp_server", "127.0.0.1:" + std::to_string(server.port));
        engine::Settings::set("ftp_user", "bench");
        engine::Settings::set("ftp_password", "bench");
        std::ofstream(folder + "/bench_2024_03_09_14_05_33.stat")
            << "\xEF\xBB\xBFStatistiques 03/09/2024 14:05:33\n";
        eng = std::make_unique<engine::Engine>();
        engine::Input::state().reachability = engine::NetworkReachability::ViaLocalAreaNetwork;
        uploader = engine::SceneObject::create("Uploader")->addComponent<upload_to_ftp>();
        uploader->autoRepeat = false;
        eng->frame(1.0f / 60);
    }
    ~Scene() {
        eng.reset();  // ends a hanging attempt (cancelled within about a second)
        engine::Settings::clear();
        std::filesystem::remove_all(folder);
    }
    SilentServer server;
    std::string folder;
    std::unique_ptr<engine::Engine> eng;
    upload_to_ftp* uploader = nullptr;
};

void BM_FrameNoUpload(benchmark::State& state) {
    Scene s;
    for (auto _ : state) s.eng->frame(1.0f / 60);
}
BENCHMARK(BM_FrameNoUpload)->Unit(benchmark::kMicrosecond);

// Every frame asks for an upload while one hangs: the requests fold into the
// running attempt, and the frame goes on.
void BM_FrameWhileUploadHangs(benchmark::State& state) {
    Scene s;
    s.uploader->UploadStatFiles();
    for (auto _ : state) {
        s.uploader->UploadStatFiles();
        s.eng->frame(1.0f / 60);
    }
    state.counters["still_uploading"] = s.uploader->uploading() ? 1 : 0;
}
BENCHMARK(BM_FrameWhileUploadHangs)->Unit(benchmark::kMicrosecond);

// The request that starts an attempt (listing, settings, the worker thread):
// what the frame that asks pays. Synchronous sending paid the server's silence
// here, up to the stage timeout (5 s by default).
void BM_StartUploadToSilentServer(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<Scene>();
        state.ResumeTiming();
        s->uploader->UploadStatFiles();
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUploadToSilentServer)->Unit(benchmark::kMicrosecond)->Iterations(5);

void BM_ReachabilityRead(benchmark::State& state) {
    const engine::net::LinuxReachability reach;
    for (auto _ : state) benchmark::DoNotOptimize(reach.read());
}
BENCHMARK(BM_ReachabilityRead)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
