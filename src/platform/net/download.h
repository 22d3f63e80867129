#pragma once
// Fetches one file over http, https or file:// into a local path (the asset
// archive cache uses it). App code calls this instead of libcurl.
//
// The transfer goes into a temporary beside the target and is renamed over it
// only once complete, so a broken transfer never leaves a file that looks
// whole, and a failed one leaves an older target untouched. Every wait is
// bounded. The call blocks: callers run it on a worker thread.

#include <string>

namespace engine::net {

struct DownloadLimits {
    // A connection must be made within this many seconds...
    long connectSeconds = 15;
    // ...data must keep coming (at least 1 byte/s over this many seconds)...
    long stallSeconds = 30;
    // ...and the whole transfer must end within this many.
    long totalSeconds = 600;
};

struct DownloadResult {
    bool ok = false;
    // Why it failed (libcurl's words, or the file that could not be written).
    std::string error;
};

// Fetches `url` into `file`. Redirects are followed (at most 5), to http or
// https only: a server cannot send the request to a local file.
DownloadResult downloadFile(const std::string& url, const std::string& file,
                            const DownloadLimits& limits = {});

}  // namespace engine::net
