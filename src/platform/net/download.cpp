/*
 * Downloads into a uniquely numbered part file, then renames it to the target name. Each failure
 * after the part file is opened closes and removes it before returning the reason, and the rename
 * is reached only when both libcurl and the final close report success.
 */
#include "platform/net/download.h"

#include "platform/net/curl_global.h"

#include <curl/curl.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace engine::net {
namespace fs = std::filesystem;

namespace {

// libcurl compares the returned byte count with what it handed over, so a short write, as on a
// full disk, ends the transfer with an error.
std::size_t writeChunk(char* data, std::size_t size, std::size_t count, void* user) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(user)) * size;
}

DownloadResult failed(std::string why) { return DownloadResult{false, std::move(why)}; }

}  // namespace

DownloadResult downloadFile(const std::string& url, const std::string& file, const DownloadLimits& limits) {
    detail::initCurlOnce();
    // One temporary per transfer: two requests for the same file must not
    // write into each other's.
    static std::atomic<unsigned> transfers{0};
    // Kept in the target's folder so that the rename stays within one file system; "a.zip" becomes
    // "a.zip.part0" on the first call.
    const std::string part = file + ".part" + std::to_string(transfers++);
    const std::string folder = fs::path(file).parent_path().string();
    std::FILE* out = std::fopen(part.c_str(), "wb");
    if (!out) return failed("cannot write in " + folder);
    CURL* curl = curl_easy_init();
    if (!curl) {
        std::fclose(out);
        std::remove(part.c_str());
        return failed("cannot start the download");
    }
    char errbuf[CURL_ERROR_SIZE] = {0};
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeChunk);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, out);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
    // Keeps libcurl from using signals for time-outs, which don't suit worker threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this, the body of a 404 page would be saved as the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, limits.connectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, limits.stallSeconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, limits.totalSeconds);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    // fclose writes out what is still buffered, so a disk error may show up only here.
    const bool wrote = std::fclose(out) == 0;
    if (rc != CURLE_OK || !wrote) {
        std::remove(part.c_str());
        return failed(rc != CURLE_OK ? std::string(errbuf[0] ? errbuf : curl_easy_strerror(rc))
                                     : "cannot write in " + folder);
    }
    std::error_code ec;
    fs::rename(part, file, ec);
    if (ec) {
        // The rename's error has already been noted; reusing ec just keeps this remove from
        // throwing.
        fs::remove(part, ec);
        return failed("cannot write " + file);
    }
    return DownloadResult{true, {}};
}

}  // namespace engine::net
