#pragma once
// Deployment settings: values an operator sets per installation (content folder,
// data folder, FTP server and credentials). They come from a settings file
// ("key = value" lines, '#' comments) and from the environment; the environment
// wins over the file, and values set from the command line win over both.
// Secrets read here must never be logged: use Settings::isSecret before showing.

#include "platform/engine/read_result.h"

#include <map>
#include <optional>
#include <string>

namespace engine {

class Settings {
public:
    // Reads a settings file; false (and one issue) when it cannot be read or
    // is a folder. Every line with an unknown key or a value its key does not
    // take is an issue with the file and line (an error; the value is still
    // kept, and whoever reads it refuses it again). The issues go to `read`;
    // the form without it logs them at once.
    static bool loadFile(const std::string& path, ReadResult& read);
    static bool loadFile(const std::string& path);
    // What is wrong with giving `key` this value: an unknown key, a server
    // address with a scheme or a path, an ftp_tls that is neither on nor off, a
    // timeout that is no number, a missing CA file or folder. Empty when fine.
    // Never repeats the value of a secret.
    static std::string check(const std::string& key, const std::string& value);
    // Reports (one error line each) the documented environment variables whose
    // values their keys do not take; returns how many.
    static int checkEnvironment();
    // Sets a value from the command line (wins over file and environment).
    static void set(const std::string& key, const std::string& value);
    // Looks up `key`: command line, then the environment variable `envName`
    // when given, then the settings file.
    static std::optional<std::string> get(const std::string& key, const char* envName = nullptr);
    static std::string getOr(const std::string& key, const std::string& fallback,
                             const char* envName = nullptr);
    // Whether a setting holds a secret (passwords, keys): such values are never
    // logged, shown or written anywhere.
    static bool isSecret(const std::string& key);
    // Forgets every value (tests).
    static void clear();

    // The folder for persistent data (statistics, log file): setting "data_dir",
    // else $VESTIGE_DATA_DIR, else $XDG_DATA_HOME/vestige, else ~/.local/share/vestige.
    static std::string dataDir();
    // The read-only content folder: setting "content_dir" or $VESTIGE_CONTENT_DIR.
    static std::string contentDir();
};

}  // namespace engine
