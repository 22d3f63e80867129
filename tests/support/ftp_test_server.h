#pragma once
// Runs tests/platform/net/ftp_test_server.py on 127.0.0.1 for one test: a real
// FTP server with one user, in a mode that works or fails in a chosen way.
// Started in the constructor, stopped (and its folder removed) in the destructor.

#include "temp_dir.h"

#include <map>
#include <string>
#include <sys/types.h>

namespace vestige::testing {

struct FtpServerOptions {
    // "normal", "refuse" (552 to STOR), "stall" (never reads the data), "mute"
    // (never greets).
    std::string mode = "normal";
    bool tls = false;
    std::string user = "vestige";
    std::string password = "pw-Kq7!x9-unlikely";
    // Bytes a second the data channel takes in (0: as fast as it comes).
    int readLimit = 0;
    // The first upload's data connection is dropped after this many bytes.
    int cutAfter = 0;
    // STOR and RNTO refuse a name that exists (DELE still works).
    bool noOverwrite = false;
    // STOR and RNTO refuse every name that starts with this, for ever.
    std::string refuseName;
};

class FtpTestServer {
public:
    explicit FtpTestServer(FtpServerOptions options = {});
    ~FtpTestServer();
    FtpTestServer(const FtpTestServer&) = delete;
    FtpTestServer& operator=(const FtpTestServer&) = delete;

    // False when the server could not be started; error() tells why.
    bool running() const { return pid_ > 0 && port_ > 0; }
    const std::string& error() const { return error_; }

    int port() const { return port_; }
    // "127.0.0.1:<port>", the form an uploader takes as its server.
    std::string server() const;
    // The login folder: what clients upload ends up here.
    const std::string& root() const { return root_; }
    // The server's certificate, for clients to trust (TLS mode only).
    std::string caFile() const;
    const FtpServerOptions& options() const { return options_; }

    void stop();

    // The files directly in the login folder, name → bytes.
    std::map<std::string, std::string> files() const;

private:
    FtpServerOptions options_;
    TempDir dir_;
    std::string root_;
    std::string error_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace vestige::testing
