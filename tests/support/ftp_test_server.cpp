/*
 * Runs a Python FTP server as a child process and ties its life to one object. The constructor
 * makes the folders, builds the command line, forks, and blocks until the child reports its port
 * through a pipe or the wait runs out. A failure on the way leaves a message in error_ and no
 * running child, so callers check running() before they use the port. Uploaded files are read back
 * straight from the login folder on disk, not over FTP.
 */
#include "ftp_test_server.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#ifndef VESTIGE_FTP_TEST_SERVER_SCRIPT
#error "VESTIGE_FTP_TEST_SERVER_SCRIPT must name the server script"
#endif

namespace vestige::testing {
namespace {

// Debian's interpreter: it sees python3-pyftpdlib, which a pyenv build on PATH
// may not.
constexpr const char* kPython = "/usr/bin/python3";

}  // namespace

FtpTestServer::FtpTestServer(FtpServerOptions options) : options_(std::move(options)) {
    if (dir_.path().empty()) {
        error_ = "cannot make a temporary folder";
        return;
    }
    root_ = dir_.file("root");
    const std::string tlsDir = dir_.file("tls");
    std::filesystem::create_directories(root_);
    std::filesystem::create_directories(tlsDir);

    // The command line is made before the fork: the child of a process with
    // threads (upload workers) may only call what is safe after fork.
    const std::string readLimit = std::to_string(options_.readLimit);
    const std::string cutAfter = std::to_string(options_.cutAfter);
    // The array holds bare pointers, so the strings behind them must outlive execv. That is why
    // the two numbers are turned into named strings outside the ifs below.
    std::vector<const char*> argv{
        kPython,  VESTIGE_FTP_TEST_SERVER_SCRIPT, "--root",     root_.c_str(),
        "--user", options_.user.c_str(),          "--password", options_.password.c_str(),
        "--mode", options_.mode.c_str()};
    if (options_.tls) {
        argv.push_back("--tls");
        argv.push_back(tlsDir.c_str());
    }
    if (options_.readLimit > 0) {
        argv.push_back("--read-limit");
        argv.push_back(readLimit.c_str());
    }
    if (options_.cutAfter > 0) {
        argv.push_back("--cut-after");
        argv.push_back(cutAfter.c_str());
    }
    if (options_.noOverwrite) argv.push_back("--no-overwrite");
    if (!options_.refuseName.empty()) {
        argv.push_back("--refuse-name");
        argv.push_back(options_.refuseName.c_str());
    }
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        close(out[0]);
        close(out[1]);
        return;
    }
    if (pid == 0) {
        // A test that dies must not leave its server running.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // dup2 clears close-on-exec on the copy, so stdout survives execv while both original pipe
        // ends close by themselves.
        dup2(out[1], STDOUT_FILENO);
        const int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, STDIN_FILENO);
        execv(kPython, const_cast<char* const*>(argv.data()));
        // Reached only if execv fails. _exit skips the exit handlers and stdio buffers copied from
        // the parent.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives end of file, and the loop
    // below stops at once instead of waiting out its turns.
    close(out[1]);
    pid_ = pid;

    // The script prints "PORT <n>" once it listens; give it a few seconds.
    std::string text;
    // At most 100 turns of up to 100 ms each, so about ten seconds. The line may arrive in pieces,
    // hence the search for the newline.
    for (int waited = 0; waited < 100 && text.find('\n') == std::string::npos; ++waited) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[128];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    // "PORT 2121" gives 2121. Text without a number gives 0, which counts as a failed start.
    if (text.rfind("PORT ", 0) == 0) port_ = std::atoi(text.c_str() + 5);
    if (port_ <= 0) {
        error_ = "the FTP test server did not start (" + std::string(kPython) + " " +
                 VESTIGE_FTP_TEST_SERVER_SCRIPT + "); is python3-pyftpdlib installed?";
        stop();
    }
}

FtpTestServer::~FtpTestServer() { stop(); }

std::string FtpTestServer::server() const { return "127.0.0.1:" + std::to_string(port_); }

std::map<std::string, std::string> FtpTestServer::files() const {
    std::map<std::string, std::string> out;
    std::error_code ec;
    // The error_code overloads make a missing folder yield an empty map instead of an exception.
    for (std::filesystem::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file()) out[it->path().filename().string()] = readFile(it->path().string());
    return out;
}

std::string FtpTestServer::caFile() const { return dir_.file("tls/cert.pem"); }

void FtpTestServer::stop() {
    // Makes a second call harmless, and keeps -1 away from kill, which would take it as every
    // process it may signal.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    // Wait up to two seconds for it to go, then insist.
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            return;
        }
        usleep(10'000);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

}  // namespace vestige::testing
