#pragma once
// Uploads one local file to an FTP server (binary, one control connection per
// file). App code calls this instead of libcurl.
//
// The bytes go to a temporary name beside the real one ("NAME.part", replacing
// what an earlier cut attempt left there) and are renamed once the server has
// confirmed them all, so a transfer that is cut never leaves a truncated file
// under the real name. A name the server already holds is never overwritten:
// the caller says which name to try instead.
//
// A transfer is cut off when it stops moving, never for being slow: each
// stage (connecting, each reply of the server, a transfer in which no byte
// moves) has its own bound, and the server's confirmation of a whole file,
// which on a slow link comes only once the bytes buffered in the network have
// drained, has a long one of its own. There is no bound on the whole.
//
// Credentials travel only as login data, never inside the address or a
// command, and no message is built from them. A transfer can be cancelled from
// another thread. The call blocks: the frame loop sends through FtpBatch.

#include <atomic>
#include <cstdint>
#include <functional>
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
    // Longest wait for any single stage: connecting, each reply of the
    // server, or a transfer in which no byte moves (the stall time).
    long stageTimeoutSeconds = 10;
    // Longest wait for the server to confirm a file once all its bytes have
    // been handed to the network.
    long replyTimeoutSeconds = 120;
    // When set and it turns true, the transfer stops within about a second and
    // the upload fails. Must outlive the call.
    const std::atomic<bool>* cancel = nullptr;
};

struct FtpResult {
    bool ok = false;
    // Why the upload failed.
    std::string error;
    // The failure came before the login was through (no connection, no
    // greeting, login or TLS refused): every other file would fail alike now.
    bool serverUnreachable = false;
    // The version of the local file that was read and sent.
    FileVersion sent;
    // The file's name on the server: its own, or the one taken instead when
    // its own was held by other bytes.
    std::string remoteName;
    // The server already held these very bytes under `remoteName` (an earlier
    // attempt whose confirmation was lost); nothing was stored again.
    bool alreadyThere = false;
};

// The name to try when `taken` is held on the server by other bytes; empty:
// there is none, and the upload fails.
using NextName = std::function<std::string(const std::string& taken)>;

// The temporary name a file travels under before it is renamed.
std::string temporaryName(const std::string& name);

// The server-side path a local file goes to: `folder` joined with the file's
// name ("./" + "a.stat" gives "./a.stat").
std::string remotePathFor(const std::string& folder, const std::string& localPath);

// Sends `localPath` to ftp://server/<remotePathFor(folder, localPath)>: under
// its temporary name first, then renamed. When the server holds that name
// already with other bytes, the names `nextName` gives are tried in turn;
// with the same bytes, the file counts as sent. The local file is left
// untouched.
FtpResult uploadFile(const std::string& localPath, const FtpTarget& target, const NextName& nextName = {});

// Parses the text form of a security setting: "off", "no", "false", "0", "plain"
// or "" → Plain; "on", "yes", "true", "1", "tls", "required" → RequireTls.
// Anything else → false.
bool parseFtpSecurity(const std::string& text, FtpSecurity& out);

}  // namespace engine::net
