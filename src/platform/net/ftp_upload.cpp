#include "platform/net/ftp_upload.h"

#include "platform/net/curl_global.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>
#include <sys/stat.h>

namespace engine::net {
namespace {

// The file goes out in chunks of at most this many bytes, so a slow link shows
// progress (and the stall timer sees it) long before the whole file is sent.
constexpr size_t kChunk = 2048;

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f) std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct EasyCleanup {
    void operator()(CURL* c) const {
        if (c) curl_easy_cleanup(c);
    }
};

FileVersion versionOf(const struct stat& info) {
    FileVersion v;
    v.device = static_cast<std::uint64_t>(info.st_dev);
    v.inode = static_cast<std::uint64_t>(info.st_ino);
    v.size = static_cast<std::int64_t>(info.st_size);
    v.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    v.changedNs = static_cast<std::int64_t>(info.st_ctim.tv_sec) * 1'000'000'000 + info.st_ctim.tv_nsec;
    return v;
}

int checkCancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel->load() ? 1 : 0;
}

struct ReadState {
    std::FILE* file = nullptr;
    bool failed = false;
};

size_t readChunk(char* buffer, size_t size, size_t nitems, void* user) {
    auto* state = static_cast<ReadState*>(user);
    const size_t want = std::min(size * nitems, kChunk);
    const size_t got = std::fread(buffer, 1, want, state->file);
    if (got == 0 && std::ferror(state->file)) {
        state->failed = true;
        return CURL_READFUNC_ABORT;
    }
    return got;
}

// A server name is a host (name, IPv4 or bracketed IPv6) with an optional port.
// Anything that would make the address mean something else (a user part, a
// path, a query) is refused rather than passed on.
bool validServer(std::string_view server) {
    if (server.empty()) return false;
    for (unsigned char c : server) {
        if (c <= ' ' || c == 0x7f) return false;
        if (c == '/' || c == '\\' || c == '@' || c == '?' || c == '#') return false;
    }
    return true;
}

std::string escapeSegments(CURL* curl, const std::string& path) {
    std::string out;
    size_t start = 0;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (!segment.empty()) {
            char* escaped = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
            if (escaped) {
                out += escaped;
                curl_free(escaped);
            }
        }
        if (slash == std::string::npos) break;
        out += '/';
        start = slash + 1;
    }
    return out;
}

// Removes every occurrence of the password from a text that is about to be
// shown or logged. The address never holds it, but a server may echo what it
// was sent in its replies, and curl copies replies into its messages.
std::string withoutSecret(std::string text, const std::string& secret) {
    if (secret.empty()) return text;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
        text.replace(at, secret.size(), "***");
        at += 3;
    }
    return text;
}

FtpResult failure(std::string message, const FtpTarget& target) {
    return FtpResult{false, withoutSecret(std::move(message), target.password), {}};
}

}  // namespace

std::optional<FileVersion> fileVersion(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return versionOf(info);
}

std::string remotePathFor(const std::string& folder, const std::string& localPath) {
    const std::filesystem::path name = std::filesystem::path(localPath).filename();
    if (folder.empty()) return name.generic_string();
    return (std::filesystem::path(folder) / name).generic_string();
}

bool parseFtpSecurity(const std::string& text, FtpSecurity& out) {
    std::string t;
    for (unsigned char c : text) t += static_cast<char>(std::tolower(c));
    if (t.empty() || t == "off" || t == "no" || t == "false" || t == "0" || t == "plain") {
        out = FtpSecurity::Plain;
        return true;
    }
    if (t == "on" || t == "yes" || t == "true" || t == "1" || t == "tls" || t == "required") {
        out = FtpSecurity::RequireTls;
        return true;
    }
    return false;
}

FtpResult uploadFile(const std::string& localPath, const FtpTarget& target) {
    if (!validServer(target.server))
        return failure("invalid FTP server name \"" + target.server + "\"", target);

    File file(std::fopen(localPath.c_str(), "rb"));
    if (!file) return failure("cannot open " + localPath + ": " + std::strerror(errno), target);
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0)
        return failure("cannot read " + localPath + ": " + std::strerror(errno), target);

    detail::initCurlOnce();
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) return failure("cannot start an FTP request", target);
    CURL* c = curl.get();

    const std::string url =
        "ftp://" + target.server + "/" + escapeSegments(c, remotePathFor(target.folder, localPath));
    const long stage = std::max(1L, target.stageTimeoutSeconds);
    char errorText[CURL_ERROR_SIZE] = {};
    ReadState readState{file.get()};

    curl_easy_setopt(c, CURLOPT_URL, url.c_str());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_USERNAME, target.user.c_str());
    curl_easy_setopt(c, CURLOPT_PASSWORD, target.password.c_str());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, 0L);  // TYPE I: bytes go unchanged
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &readState);
    // One control connection per file, closed when the file is done.
    curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(c, CURLOPT_FRESH_CONNECT, 1L);
    // Bound every wait, so that a silent server ends the attempt in seconds.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, stage);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, stage);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, stage);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 4 * stage);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    if (target.security == FtpSecurity::RequireTls) {
        curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
        if (!target.caFile.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, target.caFile.c_str());
    }

    if (target.cancel) {
        // libcurl calls this at least about once a second, while it connects
        // and while it waits for a reply too.
        curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, checkCancel);
        curl_easy_setopt(c, CURLOPT_XFERINFODATA, target.cancel);
    }

    const CURLcode code = curl_easy_perform(c);
    if (readState.failed) return failure("cannot read " + localPath, target);
    if (code == CURLE_ABORTED_BY_CALLBACK) return failure("transfer cancelled", target);
    if (code != CURLE_OK) {
        std::string message = curl_easy_strerror(code);
        if (errorText[0] && message != errorText) message += std::string(" (") + errorText + ")";
        return failure(message, target);
    }
    return FtpResult{true, {}, versionOf(info)};
}

}  // namespace engine::net
