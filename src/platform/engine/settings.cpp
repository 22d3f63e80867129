/*
 * Keeps string settings from a "key = value" file and from the command line in two process-wide
 * maps, and reads the environment afresh at each lookup. Loading a file checks each value against
 * a table of known keys, but a bad value is only reported and still stored, so code that reads a
 * setting must be ready for one. The same table drives the check of environment variables. Lookups
 * do not consult the table: they try the command line, the environment, then the file, and stop at
 * the first source that has the key, even with an empty value.
 */
#include "platform/engine/settings.h"

#include "platform/engine/log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace engine {
namespace {

// Environment values have no map here, so emptying both maps does not hide them from a lookup.
struct Store {
    std::map<std::string, std::string> file;
    std::map<std::string, std::string> commandLine;
};

Store& store() {
    static Store s;
    return s;
}

// Strips "\r" too, so files with Windows line ends give the same values; text of blanks alone
// becomes empty.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool Settings::loadFile(const std::string& path) {
    return logged(path, [&](ReadResult& read) { return loadFile(path, read); });
}

bool Settings::loadFile(const std::string& path, ReadResult& read) {
    // A name the caller already put in the result is kept.
    if (read.file.empty()) read.file = path;
    std::error_code ec;
    // Tested before opening, because on some systems a folder opens as a stream without an error
    // and would then read as an empty file.
    if (std::filesystem::is_directory(path, ec)) {
        read.add(ReadIssue{path, 0, "a folder, not a settings file of key = value lines", log::Level::Error});
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        read.add(ReadIssue{path, 0, "cannot read the settings file", log::Level::Error});
        return false;
    }
    std::map<std::string, int> seen;  // key → line it was first given on
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        // Only a "#" that starts the trimmed line makes a comment; after a value it is part of
        // that value.
        if (t.empty() || t[0] == '#') continue;
        // The first "=" splits the line, so "ftp_path = a=b" gives the key "ftp_path" and the
        // value "a=b".
        const auto eq = t.find('=');
        if (eq == std::string::npos) {
            read.add(ReadIssue{path, number, "expected key = value", log::Level::Warning});
            continue;
        }
        const std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
        if (std::string problem = check(key, value); !problem.empty())
            read.add(ReadIssue{path, number, std::move(problem), log::Level::Error});
        if (auto [it, fresh] = seen.emplace(key, number); !fresh)
            read.add(ReadIssue{
                path, number,
                key + " was already set on line " + std::to_string(it->second) + "; this later value wins",
                log::Level::Warning});
        store().file[key] = value;
    }
    return true;
}

namespace {

// One documented setting: its key, its environment variable, and what a value
// must look like (an empty answer: the value is fine).
struct Known {
    const char* key;
    const char* env;
    // Answers with the bare reason; Settings::check puts the key, and the value where it may be
    // shown, in front.
    std::string (*check)(const std::string& value);
};

std::string anything(const std::string&) { return {}; }

std::string onOff(const std::string& v) {
    std::string t;
    for (unsigned char c : v) t += static_cast<char>(std::tolower(c));
    for (const char* word :
         {"", "on", "yes", "true", "1", "tls", "required", "off", "no", "false", "0", "plain"})
        if (t == word) return {};
    return "expected on or off";
}

// Refuses signs, blanks and empty text. Callers test this and the length before std::stol, which
// would throw on text that is no number or is too large.
bool digitsOnly(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Accepts a host, host:port, or an IPv6 address in brackets with or without a port. The scheme is
// looked for first, since its slashes would otherwise get the answer about folders.
std::string serverAddress(const std::string& v) {
    if (v.empty()) return {};
    if (v.find("://") != std::string::npos) return "give the host name only, without ftp://";
    // Unsigned, so that bytes above 0x7f are not taken for negative values below the space.
    for (unsigned char c : v) {
        if (c <= ' ' || c == 0x7f) return "a host name has no spaces or control characters";
        if (c == '@') return "give the host name only; the login goes in ftp_user";
        if (c == '/' || c == '\\') return "give the host name only; the folder goes in ftp_path";
        if (c == '?' || c == '#') return "not a host name";
    }
    std::string_view host = v, port;
    // "[::1]:21" has its bracket at index 4: the host is "::1", index 5 must be ":", and the port
    // is "21".
    if (v.front() == '[') {  // [IPv6]:port
        const auto close = v.find(']');
        if (close == std::string::npos) return "unclosed [ in an IPv6 address";
        host = std::string_view(v).substr(1, close - 1);
        if (close + 1 < v.size()) {
            if (v[close + 1] != ':') return "expected :port after ]";
            port = std::string_view(v).substr(close + 2);
            if (port.empty()) return "expected a port number after :";
        }
    } else if (const auto colon = v.find(':'); colon != std::string::npos) {
        // A second colon without brackets, as in "::1", leaves no way to tell the address from a
        // port.
        if (v.find(':', colon + 1) != std::string::npos) return "an IPv6 address goes in [brackets]";
        host = std::string_view(v).substr(0, colon);
        port = std::string_view(v).substr(colon + 1);
        if (port.empty()) return "expected a port number after :";
    }
    if (host.empty()) return "no host name";
    if (!port.empty()) {
        if (!digitsOnly(port) || port.size() > 5 || std::stol(std::string(port)) < 1 ||
            std::stol(std::string(port)) > 65535)
            return "the port must be a number from 1 to 65535";
    }
    return {};
}

// A gpsd daemon: a host, or host:port, as for the FTP server but without the
// FTP words in the answers.
std::string gpsdServer(const std::string& v) {
    std::string why = serverAddress(v);
    if (why.find("ftp") != std::string::npos) return "give the host only, or host:port";
    return why;
}

std::string seconds(const std::string& v) {
    if (v.empty()) return {};
    // At most six digits, so 999999 is the largest value taken.
    if (!digitsOnly(v) || v.size() > 6 || std::stol(v) <= 0)
        return "expected a whole number of seconds above 0";
    return {};
}

std::string logLevel(const std::string& v) {
    if (v.empty() || log::levelNamed(v)) return {};
    return "expected debug, info, warning or error";
}

std::string readableFile(const std::string& v) {
    if (v.empty()) return {};
    std::error_code ec;
    // The error_code overloads report a path that cannot be examined as false instead of throwing.
    if (std::filesystem::is_directory(v, ec)) return "is a folder, not a file";
    if (!std::filesystem::is_regular_file(v, ec)) return "no such file";
    return {};
}

std::string folder(const std::string& v) {
    if (v.empty()) return {};
    std::error_code ec;
    // A path that does not exist yet is accepted here, unlike in existingFolder.
    if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
        return "is a file, not a folder";
    return {};
}

std::string existingFolder(const std::string& v) {
    if (v.empty()) return {};
    std::error_code ec;
    if (!std::filesystem::is_directory(v, ec)) return "no such folder";
    return {};
}

// A device id goes into file names on the server: a name of its own, no path.
std::string deviceIdValue(const std::string& v) {
    if (v.empty()) return {};
    if (v.size() > 64) return "at most 64 characters";
    for (unsigned char c : v)
        if (!std::isalnum(c) && c != '-' && c != '_') return "only letters, digits, - and _";
    return {};
}

// The longest a change waits before the statistics file is saved: a minute.
std::string saveDelay(const std::string& v) {
    if (v.empty()) return {};
    if (!digitsOnly(v) || v.size() > 2 || std::stol(v) < 1 || std::stol(v) > 60)
        return "expected a whole number of seconds from 1 to 60";
    return {};
}

// A key must have a row here to pass Settings::check. Each checker accepts an empty value.
constexpr Known kKnown[] = {
    {"content_dir", "VESTIGE_CONTENT_DIR", existingFolder},
    {"data_dir", "VESTIGE_DATA_DIR", folder},
    {"resources_dir", "VESTIGE_RESOURCES_DIR", existingFolder},
    {"ftp_server", "VESTIGE_FTP_SERVER", serverAddress},
    {"ftp_path", "VESTIGE_FTP_PATH", anything},
    {"ftp_user", "VESTIGE_FTP_USER", anything},
    {"ftp_password", "VESTIGE_FTP_PASSWORD", anything},
    {"ftp_tls", "VESTIGE_FTP_TLS", onOff},
    {"ftp_ca_file", "VESTIGE_FTP_CA_FILE", readableFile},
    {"ftp_timeout", "VESTIGE_FTP_TIMEOUT", seconds},
    {"ftp_reply_timeout", "VESTIGE_FTP_REPLY_TIMEOUT", seconds},
    {"device_id", "VESTIGE_DEVICE_ID", deviceIdValue},
    {"stats_save_delay", "VESTIGE_STATS_SAVE_DELAY", saveDelay},
    {"gpsd_server", "VESTIGE_GPSD_SERVER", gpsdServer},
    {"log_level", "VESTIGE_LOG_LEVEL", logLevel},
};

const Known* known(const std::string& key) {
    for (const Known& k : kKnown)
        if (key == k.key) return &k;
    return nullptr;
}

}  // namespace

std::string Settings::check(const std::string& key, const std::string& value) {
    const Known* k = known(key);
    if (!k) return "unknown setting \"" + key + "\" (see docs/settings.md for the keys)";
    const std::string problem = k->check(value);
    if (problem.empty()) return {};
    // A secret's value is never repeated, not even a wrong one; nor is a
    // value with a login in it ("user:password@host").
    const bool hidden = isSecret(key) || value.find('@') != std::string::npos;
    // A timeout of 0 gives: ftp_timeout "0": expected a whole number of seconds above 0. With a
    // hidden value the reason follows the key directly.
    return key + (hidden ? "" : " \"" + value + "\"") + ": " + problem;
}

int Settings::checkEnvironment() {
    int problems = 0;
    for (const Known& k : kKnown) {
        const char* v = std::getenv(k.env);
        if (!v) continue;
        if (const std::string problem = check(k.key, v); !problem.empty()) {
            log::error(std::string("Environment ") + k.env + ": " + problem);
            ++problems;
        }
    }
    return problems;
}

// Stores the value unchecked; a caller that wants it validated calls check() itself.
void Settings::set(const std::string& key, const std::string& value) { store().commandLine[key] = value; }

std::optional<std::string> Settings::get(const std::string& key, const char* envName) {
    auto& s = store();
    if (auto it = s.commandLine.find(key); it != s.commandLine.end()) return it->second;
    if (envName) {
        if (const char* v = std::getenv(envName)) return std::string(v);
    }
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    return std::nullopt;
}

// The fallback replaces a missing value only; one set to empty text is returned as it is.
std::string Settings::getOr(const std::string& key, const std::string& fallback, const char* envName) {
    auto v = get(key, envName);
    return v ? *v : fallback;
}

bool Settings::isSecret(const std::string& key) {
    // Matches anywhere in the key and by exact case, so "ftp_password" is secret.
    for (const char* word : {"password", "secret", "token", "key"})
        if (key.find(word) != std::string::npos) return true;
    return false;
}

void Settings::clear() {
    store().file.clear();
    store().commandLine.clear();
}

std::string Settings::dataDir() {
    // An empty value counts as unset here, but the lower sources are not tried again: an empty
    // data_dir from the command line goes straight on to XDG_DATA_HOME, past the environment
    // variable and the file.
    if (auto v = get("data_dir", "VESTIGE_DATA_DIR"); v && !v->empty()) return *v;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/vestige";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/vestige";
    // Relative, so it depends on the working directory.
    return "vestige-data";
}

// Empty when no source sets it.
std::string Settings::contentDir() { return getOr("content_dir", "", "VESTIGE_CONTENT_DIR"); }

}  // namespace engine
