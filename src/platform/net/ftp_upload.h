#pragma once
// Uploads one local file to an FTP server (STOR, binary, one control connection
// per upload). App code calls this instead of libcurl.
//
// Credentials travel only as login data, never inside the address, so no error
// text, log line or trace built from the address can reveal them. Every stage of
// a transfer is bounded in time, and a transfer can be cancelled from another
// thread. The call blocks: the frame loop sends through FtpBatch (ftp_batch.h).

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace engine::net {

// Which version of a file a path names: saving a file by writing a new one and
// renaming it over the old gives a new version, even with the same size.
struct FileVersion {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    bool operator==(const FileVersion&) const = default;
};

// The version `path` names now; none when there is no such file.
std::optional<FileVersion> fileVersion(const std::string& path);

enum class FtpSecurity {
    Plain,       // ftp:// without encryption (any FTP server)
    RequireTls,  // explicit FTPS (AUTH TLS): control and data encrypted, or no transfer
};

struct FtpTarget {
    // Host name or address, optionally with ":port". Nothing else: no scheme,
    // no user part, no path.
    std::string server;
    // Folder on the server relative to the login folder ("./" by default).
    std::string folder = "./";
    std::string user;
    std::string password;
    FtpSecurity security = FtpSecurity::Plain;
    // PEM file of certificate authorities that the TLS server's certificate must
    // chain to; empty: the system's store.
    std::string caFile;
    // Longest wait for any single stage: connecting, a server reply, or a
    // transfer in which no byte moves. The whole upload is cut off after
    // four times as long.
    long stageTimeoutSeconds = 5;
    // When set and it turns true, the transfer stops within about a second and
    // the upload fails. Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

struct FtpResult {
    bool ok = false;
    // Why the upload failed; never contains the password.
    std::string error;
    // The version of the local file that was read and sent.
    FileVersion sent;
};

// The server-side path a local file goes to: `folder` joined with the file's
// name ("./" + "a.stat" gives "./a.stat").
std::string remotePathFor(const std::string& folder, const std::string& localPath);

// Sends `localPath` to ftp://server/<remotePathFor(folder, localPath)>, replacing
// a file of that name on the server. The local file is left untouched.
FtpResult uploadFile(const std::string& localPath, const FtpTarget& target);

// Parses the text form of a security setting: "off", "no", "false", "0", "plain"
// or "" → Plain; "on", "yes", "true", "1", "tls", "required" → RequireTls.
// Anything else → false.
bool parseFtpSecurity(const std::string& text, FtpSecurity& out);

}  // namespace engine::net
