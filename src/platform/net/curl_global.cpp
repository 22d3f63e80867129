/*
 * Runs curl_global_init once per process; threads calling meanwhile wait until it has returned.
 */
#include "platform/net/curl_global.h"

#include <curl/curl.h>

#include <mutex>

namespace engine::net::detail {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace engine::net::detail
