#pragma once
// libcurl's process-wide set-up, done once for every client in this folder:
// curl_global_init is not safe to run twice at the same time, and the FTP
// worker and a download worker may start together.

namespace engine::net::detail {

void initCurlOnce();

}  // namespace engine::net::detail
