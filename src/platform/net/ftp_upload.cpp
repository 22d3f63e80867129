#include "platform/net/ftp_upload.h"

#include "platform/net/curl_global.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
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

// Paths go into FTP commands as they are: a line end or another control
// character would end the command and start one of its own.
bool validRemotePath(std::string_view path) {
    return std::none_of(path.begin(), path.end(), [](unsigned char c) { return c < ' ' || c == 0x7f; });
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

// Bodies nobody asked for (there should be none) go nowhere.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

struct SlistFree {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Commands = std::unique_ptr<curl_slist, SlistFree>;

Commands commands(std::initializer_list<std::string> lines) {
    curl_slist* list = nullptr;
    for (const auto& l : lines) {
        curl_slist* grown = curl_slist_append(list, l.c_str());
        if (!grown) {
            curl_slist_free_all(list);
            return nullptr;
        }
        list = grown;
    }
    return Commands(list);
}

// One control connection, used for every request about one file: the upload
// under the temporary name, the look at the real name, the rename.
class Session {
public:
    Session(CURL* curl, const FtpTarget& target)
        : c_(curl), target_(target), stage_(std::max(1L, target.stageTimeoutSeconds)) {
        const long stageSeconds = static_cast<long>(stage_.count());
        const long replySeconds = std::max(stageSeconds, target.replyTimeoutSeconds);
        curl_easy_setopt(c_, CURLOPT_PROTOCOLS_STR, "ftp");
        curl_easy_setopt(c_, CURLOPT_USERNAME, target.user.c_str());
        curl_easy_setopt(c_, CURLOPT_PASSWORD, target.password.c_str());
        curl_easy_setopt(c_, CURLOPT_TRANSFERTEXT, 0L);  // TYPE I: bytes go unchanged
        // Every path is given whole, from the login folder: commands of our
        // own (DELE, RNFR, RNTO) then mean the same as curl's.
        curl_easy_setopt(c_, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
        curl_easy_setopt(c_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c_, CURLOPT_CONNECTTIMEOUT, stageSeconds);
        // curl's bound on a reply; replies before a transfer get the stage
        // bound from the progress function below, so this one is what the
        // confirmation of a whole file gets.
        curl_easy_setopt(c_, CURLOPT_SERVER_RESPONSE_TIMEOUT, replySeconds);
        // A transfer in which no byte moves for the stall time is cut off; a
        // slow one that keeps moving never is.
        curl_easy_setopt(c_, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c_, CURLOPT_LOW_SPEED_TIME, stageSeconds);
        curl_easy_setopt(c_, CURLOPT_ERRORBUFFER, errorText_);
        if (target.security == FtpSecurity::RequireTls) {
            curl_easy_setopt(c_, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
            if (!target.caFile.empty()) curl_easy_setopt(c_, CURLOPT_CAINFO, target.caFile.c_str());
        }
        // libcurl calls this about once a second at least, while it connects
        // and while it waits for a reply too.
        curl_easy_setopt(c_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(c_, CURLOPT_XFERINFOFUNCTION, &Session::progress);
        curl_easy_setopt(c_, CURLOPT_XFERINFODATA, this);
        // For FTP, every reply line of the server comes here.
        curl_easy_setopt(c_, CURLOPT_HEADERFUNCTION, &Session::reply);
        curl_easy_setopt(c_, CURLOPT_HEADERDATA, this);
        curl_easy_setopt(c_, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(c_, CURLOPT_FRESH_CONNECT, 1L);
    }
    // curl holds pointers to this session.
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::string url(const std::string& remotePath) const {
        return "ftp://" + target_.server + "/" + escapeSegments(c_, remotePath);
    }

    // Runs the request set up on the handle; afterwards the handle is back
    // to a plain request on the same connection.
    CURLcode perform() {
        errorText_[0] = 0;
        transferring_ = false;
        stageExpired_ = false;
        cancelled_ = false;
        lastActivity_ = Clock::now();
        const CURLcode code = curl_easy_perform(c_);
        curl_easy_setopt(c_, CURLOPT_FRESH_CONNECT, 0L);
        curl_easy_setopt(c_, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c_, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c_, CURLOPT_QUOTE, nullptr);
        curl_easy_setopt(c_, CURLOPT_WRITEFUNCTION, discard);
        curl_easy_setopt(c_, CURLOPT_WRITEDATA, nullptr);
        return code;
    }

    // What went wrong in the last request, in words.
    std::string describe(CURLcode code) const {
        if (cancelled_) return "transfer cancelled";
        if (stageExpired_) return "no reply from the server within " + std::to_string(stage_.count()) + " s";
        std::string message = curl_easy_strerror(code);
        if (errorText_[0] && message != errorText_) message += std::string(" (") + errorText_ + ")";
        return message;
    }

    bool loggedIn() const { return loggedIn_; }

private:
    using Clock = std::chrono::steady_clock;

    static size_t reply(char* line, size_t size, size_t count, void* user) {
        auto* self = static_cast<Session*>(user);
        const std::string_view text(line, size * count);
        self->lastActivity_ = Clock::now();
        if (text.size() >= 4 && text[3] == ' ') {
            const std::string_view code = text.substr(0, 3);
            if (code == "230" || code == "232") self->loggedIn_ = true;
            // The transfer starts: from here the stall time and the bound on
            // the final reply apply, not the stage bound on replies.
            if (code == "125" || code == "150") self->transferring_ = true;
        }
        return size * count;
    }

    static int progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
        auto* self = static_cast<Session*>(user);
        if (self->target_.cancel && self->target_.cancel->load()) {
            self->cancelled_ = true;
            return 1;
        }
        if (!self->transferring_ && Clock::now() - self->lastActivity_ > self->stage_) {
            self->stageExpired_ = true;
            return 1;
        }
        return 0;
    }

    CURL* c_;
    const FtpTarget& target_;
    std::chrono::seconds stage_;
    char errorText_[CURL_ERROR_SIZE] = {};
    Clock::time_point lastActivity_ = Clock::now();
    bool loggedIn_ = false;
    bool transferring_ = false;
    bool stageExpired_ = false;
    bool cancelled_ = false;
};

struct Collected {
    std::string bytes;
    size_t limit = 0;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* c = static_cast<Collected*>(user);
    const size_t n = size * count;
    if (c->bytes.size() + n > c->limit) return 0;  // longer than the local file: not the same
    c->bytes.append(data, n);
    return n;
}

bool readWhole(std::FILE* file, std::int64_t size, std::string& out) {
    out.assign(static_cast<size_t>(std::max<std::int64_t>(size, 0)), '\0');
    std::rewind(file);
    return std::fread(out.data(), 1, out.size(), file) == out.size();
}

// The most names tried when the file's own is taken on the server.
constexpr int kMaxNames = 100;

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

std::string temporaryName(const std::string& name) { return name + ".part"; }

FtpResult uploadFile(const std::string& localPath, const FtpTarget& target, const NextName& nextName) {
    FtpResult result;
    auto fail = [&result](std::string message, bool serverUnreachable) {
        result.ok = false;
        result.error = std::move(message);
        result.serverUnreachable = serverUnreachable;
        return result;
    };
    // The name is not repeated: what makes it invalid may be a login typed
    // into it ("user:password@host").
    if (!validServer(target.server))
        return fail("invalid FTP server name (expected a host name or address, with :port at most)", true);
    const std::string name = std::filesystem::path(localPath).filename().string();
    if (!validRemotePath(target.folder + name))
        return fail("the FTP folder or file name holds a control character", true);

    File file(std::fopen(localPath.c_str(), "rb"));
    if (!file) return fail("cannot open " + localPath + ": " + std::strerror(errno), false);
    struct stat info {};
    if (fstat(fileno(file.get()), &info) != 0)
        return fail("cannot read " + localPath + ": " + std::strerror(errno), false);

    detail::initCurlOnce();
    std::unique_ptr<CURL, EasyCleanup> curl(curl_easy_init());
    if (!curl) return fail("cannot start an FTP request", false);
    CURL* c = curl.get();
    Session session(c, target);
    auto failed = [&](const std::string& what, CURLcode code) {
        return fail(what + session.describe(code), !session.loggedIn());
    };

    // 1. The bytes, under the temporary name; what an earlier cut attempt
    // left there goes first (some servers never overwrite).
    const std::string temporary = remotePathFor(target.folder, temporaryName(name));
    ReadState readState{file.get()};
    const std::string storeUrl = session.url(temporary);
    Commands clearTemporary = commands({"*DELE " + temporary});
    curl_easy_setopt(c, CURLOPT_URL, storeUrl.c_str());
    curl_easy_setopt(c, CURLOPT_QUOTE, clearTemporary.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(info.st_size));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &readState);
    CURLcode code = session.perform();
    if (readState.failed) return fail("cannot read " + localPath, false);
    if (code != CURLE_OK) return failed("", code);

    // 2. The real name, or the next one the caller gives while a name is
    // held by other bytes. A name is looked at just before the rename, so
    // that what another device stored meanwhile is seen too.
    std::string candidate = name;
    std::string local;  // the local bytes, read when a comparison needs them
    for (int tries = 0;; ++tries) {
        if (tries == kMaxNames || candidate.empty() || !validRemotePath(candidate))
            return fail(name + " is on the server already, with other content; it is not replaced", false);
        const std::string remote = remotePathFor(target.folder, candidate);
        const std::string remoteUrl = session.url(remote);
        curl_easy_setopt(c, CURLOPT_URL, remoteUrl.c_str());
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        code = session.perform();
        if (code == CURLE_REMOTE_FILE_NOT_FOUND) {
            // 3. Free: the whole file takes the name.
            const std::string folderUrl = "ftp://" + target.server + "/";
            Commands rename = commands({"RNFR " + temporary, "RNTO " + remote});
            curl_easy_setopt(c, CURLOPT_URL, folderUrl.c_str());
            curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(c, CURLOPT_QUOTE, rename.get());
            code = session.perform();
            if (code != CURLE_OK)
                return failed("cannot rename " + temporaryName(name) + " on the server: ", code);
            break;
        }
        if (code != CURLE_OK) return failed("cannot look for " + candidate + " on the server: ", code);
        curl_off_t remoteSize = -1;
        curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &remoteSize);
        if (remoteSize < 0)
            return fail("the server does not tell whether " + candidate +
                            " exists (no SIZE), so it cannot be sent without a risk of replacing it",
                        false);
        if (remoteSize == static_cast<curl_off_t>(info.st_size)) {
            // Same size: the very bytes, from an attempt whose confirmation
            // was lost? Then they are not stored twice.
            if (local.empty() && !readWhole(file.get(), info.st_size, local))
                return fail("cannot read " + localPath, false);
            Collected there;
            there.limit = local.size();
            curl_easy_setopt(c, CURLOPT_URL, remoteUrl.c_str());
            curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, collect);
            curl_easy_setopt(c, CURLOPT_WRITEDATA, &there);
            code = session.perform();
            if (code != CURLE_OK && code != CURLE_WRITE_ERROR)
                return failed("cannot read " + candidate + " on the server: ", code);
            if (code == CURLE_OK && there.bytes == local) {
                Commands drop = commands({"*DELE " + temporary});
                const std::string folderUrl = "ftp://" + target.server + "/";
                curl_easy_setopt(c, CURLOPT_URL, folderUrl.c_str());
                curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
                curl_easy_setopt(c, CURLOPT_QUOTE, drop.get());
                session.perform();  // a temporary left behind is replaced next time
                result.alreadyThere = true;
                break;
            }
        }
        candidate = nextName ? nextName(candidate) : std::string();
    }
    result.ok = true;
    result.sent = versionOf(info);
    result.remoteName = candidate;
    return result;
}

}  // namespace engine::net
