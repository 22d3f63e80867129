// Deployment settings are checked when they are read: a typo in a key, a value
// its key does not take or a folder given as the file is told at start, with
// the file and line, and not ten seconds into a visit at the first upload.
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace engine {
namespace {

using vestige::testing::TempDir;

// Settings and the log capture are static, so what one test leaves behind would reach the next.
// SetUp starts with an empty capture and TearDown drops the values read and gives the console
// back.
class SettingsFile : public ::testing::Test {
protected:
    void SetUp() override {
        log::setConsole(false);
        log::startCapture();
        log::clearCapture();
    }
    void TearDown() override {
        Settings::clear();
        log::stopCapture();
        log::clearCapture();
        log::setConsole(true);
    }
    // Returns the full path because the expected messages begin with it.
    std::string write(const std::string& text) {
        std::string path = dir.file("site.conf");
        vestige::testing::writeFile(path, text);
        return path;
    }
    TempDir dir;
};

struct LineCase {
    // Also becomes part of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* what;
    std::string line;
    std::string expected;  // fragment of the error line; empty: no error
};

// googletest finds this by the type of its argument, so it has to stay in the namespace of
// LineCase. It prints the short name instead of the whole struct.
void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

class SettingsLine : public SettingsFile, public ::testing::WithParamInterface<LineCase> {};

TEST_P(SettingsLine, IsToldAtOnceWithFileAndLine) {
    const LineCase& c = GetParam();
    const std::string path = write("# a comment\n\n" + c.line + "\n");
    // Loading succeeds even with a bad line; true means that the file could be read, not that its
    // values are right.
    ASSERT_TRUE(Settings::loadFile(path));
    int errors = 0;
    std::string text;
    // The comma joins both steps under the one if: each error is counted and the last text is
    // kept. Warnings are passed over.
    for (const auto& l : log::captured())
        if (l.level == log::Level::Error) ++errors, text = l.text;
    if (c.expected.empty()) {
        EXPECT_EQ(errors, 0) << text;
        return;
    }
    ASSERT_EQ(errors, 1);
    // Position 0 ties the match to the start of the line, so the path and line number must come
    // first.
    EXPECT_EQ(text.rfind(path + ":3: ", 0), 0u) << text;
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
}

// Most rules have a good and a bad value, and number ranges are tried at their edges: a save delay
// of 60 passes while 61 and 0 do not. A port of 70000 is refused because ports end at 65535, and a
// bare "::1" because its colons could not be told from the one before a port.
INSTANTIATE_TEST_SUITE_P(
    Lines, SettingsLine,
    ::testing::Values(
        LineCase{"server", "ftp_server = stats.example.org", ""},
        LineCase{"server_port", "ftp_server = 127.0.0.1:2121", ""},
        LineCase{"server_ipv6", "ftp_server = [::1]:21", ""}, LineCase{"tls_on", "ftp_tls = On", ""},
        LineCase{"tls_plain", "ftp_tls = plain", ""}, LineCase{"timeout", "ftp_timeout = 8", ""},
        LineCase{"path", "ftp_path = ./incoming", ""},
        LineCase{"unknown_key", "ftp_pasword = x", "unknown setting \"ftp_pasword\""},
        LineCase{"tls_maybe", "ftp_tls = maybe", "ftp_tls \"maybe\": expected on or off"},
        LineCase{"server_scheme", "ftp_server = ftp://stats.example.org", "without ftp://"},
        LineCase{"server_user", "ftp_server = tablet@stats.example.org", "the login goes in ftp_user"},
        LineCase{"server_path", "ftp_server = stats.example.org/incoming", "the folder goes in ftp_path"},
        LineCase{"server_space", "ftp_server = stats example", "no spaces"},
        LineCase{"server_port_word", "ftp_server = stats.example.org:ftp", "port must be a number"},
        LineCase{"server_port_range", "ftp_server = stats.example.org:70000", "port must be a number"},
        LineCase{"server_port_missing", "ftp_server = stats.example.org:", "expected a port number"},
        LineCase{"server_bare_ipv6", "ftp_server = ::1", "[brackets]"},
        LineCase{"timeout_word", "ftp_timeout = five", "whole number of seconds"},
        LineCase{"timeout_zero", "ftp_timeout = 0", "whole number of seconds"},
        LineCase{"ca_missing", "ftp_ca_file = /no/such/ca.pem",
                 "ftp_ca_file \"/no/such/ca.pem\": no such file"},
        LineCase{"content_missing", "content_dir = /no/such/content", "no such folder"},
        LineCase{"reply_timeout", "ftp_reply_timeout = 300", ""},
        LineCase{"device_id", "device_id = tablet-07_b", ""},
        LineCase{"device_id_space", "device_id = tablet 07", "only letters, digits, - and _"},
        LineCase{"device_id_path", "device_id = ../x", "only letters, digits, - and _"},
        LineCase{"save_delay", "stats_save_delay = 60", ""},
        LineCase{"save_delay_long", "stats_save_delay = 61", "from 1 to 60"},
        LineCase{"save_delay_zero", "stats_save_delay = 0", "from 1 to 60"},
        LineCase{"log_debug", "log_level = debug", ""},
        LineCase{"log_loud", "log_level = verbose",
                 "log_level \"verbose\": expected debug, info, warning or error"}),
    [](const auto& info) { return std::string(info.param.what); });

// Unlike a file with bad values, a folder makes the load itself fail.
TEST_F(SettingsFile, AFolderIsNoSettingsFile) {
    EXPECT_FALSE(Settings::loadFile(dir.path()));
    EXPECT_TRUE(log::capturedContains(dir.path() + ": a folder, not a settings file"));
}

// The reader returns its issues (file, line, message, level) and logs nothing
// itself; the form without a result logs exactly their texts.
TEST_F(SettingsFile, TheReaderReturnsEachIssueWithItsLine) {
    const std::string path = write("# site\nftp_user = a\nftp_tls\n\nftp_tls = maybe\nftp_user = b\n");
    ReadResult read;
    ASSERT_TRUE(Settings::loadFile(path, read));
    EXPECT_TRUE(log::captured().empty());
    // The whole list is compared, so the order, which follows the file, and the levels count as
    // well. A repeated key or a line without a value is a warning, a bad value an error.
    EXPECT_EQ(read.issues,
              (std::vector<ReadIssue>{
                  {path, 3, "expected key = value", log::Level::Warning},
                  {path, 5, "ftp_tls \"maybe\": expected on or off", log::Level::Error},
                  {path, 6, "ftp_user was already set on line 2; this later value wins", log::Level::Warning},
              }));
    ReadResult missing;
    EXPECT_FALSE(Settings::loadFile(dir.file("none.conf"), missing));
    EXPECT_EQ(missing.issues, (std::vector<ReadIssue>{{dir.file("none.conf"), 0,
                                                       "cannot read the settings file", log::Level::Error}}));

    // The same file is loaded again over the values already held. The three expected texts stay
    // the same, so a key counts as repeated only within one file.
    ASSERT_TRUE(Settings::loadFile(path));
    std::vector<std::string> logged;
    for (const auto& l : log::captured()) logged.push_back(l.text);
    EXPECT_EQ(logged, (std::vector<std::string>{formatIssue(read.issues[0]), formatIssue(read.issues[1]),
                                                formatIssue(read.issues[2])}));
}

// The check reports a bad value but does not drop it. Code that reads the key gets the raw text
// and not its fallback, so it has to deal with such a value itself.
TEST_F(SettingsFile, ABadValueIsStillKeptForItsReaderToRefuse) {
    ASSERT_TRUE(Settings::loadFile(write("ftp_tls = maybe\n")));
    EXPECT_EQ(Settings::getOr("ftp_tls", ""), "maybe");
}

TEST_F(SettingsFile, ASecretIsNeverRepeatedAndARepeatedKeyIsTold) {
    // An unknown key that looks like a secret, and a repeated one.
    // A login typed into the server's address is not repeated either.
    ASSERT_TRUE(Settings::loadFile(write(
        "ftp_user = a\nftp_token = hunter2\nftp_user = b\nftp_server = a:hunter2@stats.example.org\n")));
    EXPECT_TRUE(log::capturedContains(":4: ftp_server: give the host name only; the login goes in ftp_user"));
    // Looks through captured lines of every level, since a warning could give the secret away as
    // well as an error. The word stands in the file twice, as the value of an unknown key and
    // inside the server address.
    for (const auto& l : log::captured()) EXPECT_EQ(l.text.find("hunter2"), std::string::npos) << l.text;
    EXPECT_TRUE(log::capturedContains(":3: ftp_user was already set on line 1"));
    // The later of the two values is the one in force, as the warning about a repeated key says.
    EXPECT_EQ(Settings::getOr("ftp_user", ""), "b");
}

// A variable's name is the key in capitals after VESTIGE_, and its value goes through the same
// check as a line of the file.
TEST_F(SettingsFile, TheEnvironmentIsCheckedToo) {
    setenv("VESTIGE_FTP_TLS", "sometimes", 1);
    setenv("VESTIGE_FTP_SERVER", "stats.example.org", 1);
    // The result is the number of bad values; the server address is fine and is not counted.
    EXPECT_EQ(Settings::checkEnvironment(), 1);
    EXPECT_TRUE(
        log::capturedContains("Environment VESTIGE_FTP_TLS: ftp_tls \"sometimes\": expected on or off"));
    // The environment belongs to the whole process, so the variables are removed for the tests
    // that follow. The checks above are EXPECTs, which do not leave the function, so this is
    // reached even when one fails.
    unsetenv("VESTIGE_FTP_TLS");
    unsetenv("VESTIGE_FTP_SERVER");
}

}  // namespace
}  // namespace engine
