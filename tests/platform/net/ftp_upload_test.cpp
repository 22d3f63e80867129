/*
 * Uploads files to a local FTP test server, plain and over TLS, and checks that the bytes arrive
 * unchanged under the right name. The helper functions for the remote path and the security
 * setting are tested by tables alone. The failure tests make the server or the settings go wrong
 * in one way at a time and then check the result, the time taken and the error text. Passwords
 * must stay out of that text, whichever step failed.
 */
#include "platform/net/ftp_upload.h"

#include "ftp_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>

namespace {

using namespace std::string_literals;

using engine::net::FtpResult;
using engine::net::FtpSecurity;
using engine::net::FtpTarget;
using vestige::testing::FtpServerOptions;
using vestige::testing::FtpTestServer;
using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;

// Bytes that a text-mode transfer or a careless copy would change: a BOM, CR LF
// and lone LF line ends, NULs, high bytes, and more than one 2048-byte chunk.
std::string awkwardBytes(size_t size) {
    // The s suffix keeps the length: as a plain C string the text would end at the \0 and lose
    // "end". The S after \xBF is no hex digit, so the escape stops where it should.
    std::string s = "\xEF\xBB\xBFStatistiques\r\nline\n\r\0end"s;
    // A fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 rng(7);
    while (s.size() < size) s += static_cast<char>(rng() & 0xFF);
    return s;
}

FtpTarget targetFor(const FtpTestServer& server) {
    FtpTarget t;
    t.server = server.server();
    t.user = server.options().user;
    t.password = server.options().password;
    t.stageTimeoutSeconds = 1;
    // A TLS server also hands over its caFile, which the client needs to check a certificate that
    // no system store knows.
    if (server.options().tls) {
        t.security = FtpSecurity::RequireTls;
        t.caFile = server.caFile();
    }
    return t;
}

// The local folder is dropped and one slash is put in where the remote folder lacks it, so
// "incoming" and "incoming/" give the same path. An empty folder adds no slash, which would make
// the path absolute.
TEST(FtpUpload, RemotePathJoinsFolderAndLocalName) {
    struct Case {
        const char* folder;
        const char* local;
        const char* remote;
    };
    const Case cases[] = {
        {"./", "/data/dev_2024_03_09_14_05_33.stat", "./dev_2024_03_09_14_05_33.stat"},
        {"", "/data/a.stat", "a.stat"},
        {"incoming", "/data/a.stat", "incoming/a.stat"},
        {"incoming/", "a.stat", "incoming/a.stat"},
        {"one/two", "/x/y/a.stat", "one/two/a.stat"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(engine::net::remotePathFor(c.folder, c.local), c.remote) << c.folder << " + " << c.local;
}

TEST(FtpUpload, ParsesSecuritySetting) {
    // Starts as the opposite of the first expected value, so a call that returns true without
    // storing anything is noticed. The loop leaves it Plain, which does the same for the TLS
    // words.
    FtpSecurity s = FtpSecurity::RequireTls;
    for (const char* plain : {"", "off", "OFF", "no", "false", "0", "plain"}) {
        EXPECT_TRUE(engine::net::parseFtpSecurity(plain, s)) << plain;
        EXPECT_EQ(s, FtpSecurity::Plain) << plain;
    }
    for (const char* tls : {"on", "yes", "true", "1", "tls", "TLS", "required"}) {
        EXPECT_TRUE(engine::net::parseFtpSecurity(tls, s)) << tls;
        EXPECT_EQ(s, FtpSecurity::RequireTls) << tls;
    }
    // An unknown word is reported rather than taken as off, so a typing error cannot silently turn
    // encryption off.
    EXPECT_FALSE(engine::net::parseFtpSecurity("maybe", s));
}

// The parameter says whether the server uses TLS; targetFor makes the client follow it.
class FtpUploadToServer : public ::testing::TestWithParam<bool> {};

TEST_P(FtpUploadToServer, SendsBytesUnchangedUnderLocalName) {
    FtpServerOptions options;
    options.tls = GetParam();
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    std::filesystem::create_directories(server.root() + "/incoming");

    TempDir local;
    // 10,000 bytes is more than four chunks of 2048 (8192), and the last one is not full.
    const std::string bytes = awkwardBytes(10'000);
    const std::string path = local.file("tablet-1_2024_03_09_14_05_33.stat");
    writeFile(path, bytes);

    FtpTarget target = targetFor(server);
    FtpResult r = engine::net::uploadFile(path, target);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readFile(server.root() + "/tablet-1_2024_03_09_14_05_33.stat"), bytes);

    // Into a folder, replacing what the server had under that name.
    writeFile(server.root() + "/incoming/tablet-1_2024_03_09_14_05_33.stat", "old");
    // The second upload changes only the folder, and the longer content must fully replace the
    // three bytes already there.
    target.folder = "incoming";
    r = engine::net::uploadFile(path, target);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readFile(server.root() + "/incoming/tablet-1_2024_03_09_14_05_33.stat"), bytes);

    // Sending leaves the local file alone; deleting it is the caller's decision.
    EXPECT_EQ(readFile(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, FtpUploadToServer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

// Every way the far end can fail ends in a failed result, within the time
// bound, with a message that never shows the password.
TEST(FtpUpload, FailuresAreBoundedAndNeverShowThePassword) {
    struct Case {
        const char* name;
        // How the test server behaves; "normal" leaves the failure to the other columns.
        const char* mode;
        bool serverTls;
        bool clientTls;
        bool wrongPassword;
        bool serverDown;
    };
    const Case cases[] = {
        {"wrong password", "normal", false, false, true, false},
        {"server down", "normal", false, false, false, true},
        {"STOR refused", "refuse", false, false, false, false},
        {"transfer stalls", "stall", false, false, false, false},
        {"server never greets", "mute", false, false, false, false},
        {"TLS wanted, server plain", "normal", false, true, false, false},
        {"plain, server wants TLS", "normal", true, false, false, false},
    };
    TempDir local;
    const std::string path = local.file("dev_2024_01_01_00_00_00.stat");
    const std::string bytes = awkwardBytes(5000);
    writeFile(path, bytes);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerOptions options;
        options.mode = c.mode;
        options.tls = c.serverTls;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        FtpTarget target = targetFor(server);
        // Replaces what targetFor chose, which always suits the server. The two mismatch cases
        // need the sides to disagree.
        target.security = c.clientTls ? FtpSecurity::RequireTls : FtpSecurity::Plain;
        // The wrong password contains the right one, so the search for the server's own password
        // below would find either in the message.
        if (c.wrongPassword) target.password = "not-" + target.password;
        // Stopped only after targetFor has read the address, so the client calls a port where the
        // server was listening a moment ago.
        if (c.serverDown) server.stop();

        const auto start = std::chrono::steady_clock::now();
        const FtpResult r = engine::net::uploadFile(path, target);
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.error.find(target.password), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find(server.options().password), std::string::npos) << r.error;
        // The bound itself is the behaviour under test: four stage timeouts at
        // most, plus slack for a loaded machine. Without it a silent server
        // holds the frame for a minute or more.
        EXPECT_LT(took, std::chrono::seconds(4 * target.stageTimeoutSeconds + 3)) << r.error;
        EXPECT_EQ(readFile(path), bytes);
        // A refused or stalled transfer may leave nothing or a part on the server, so the check
        // rules out the complete file and no more.
        if (!c.serverDown) {
            EXPECT_NE(readFile(server.root() + "/dev_2024_01_01_00_00_00.stat"), bytes);
        }
    }
}

TEST(FtpUpload, RefusesServerNamesThatWouldChangeTheAddress) {
    TempDir local;
    const std::string path = local.file("a.stat");
    writeFile(path, "x");
    // In a URL, @ ends the user part, while / ? and # end the host, so these names would send the
    // upload elsewhere or alter its path. An empty name and one with a space are no hosts at all.
    for (const char* bad : {"", "user:pw-Kq7@host", "host/other", "host?x", "host#x", "ho st"}) {
        FtpTarget target;
        target.server = bad;
        // The same text as in the second name, so a message that quotes the rejected server would
        // give it away and fail below.
        target.password = "pw-Kq7";
        target.stageTimeoutSeconds = 1;
        const FtpResult r = engine::net::uploadFile(path, target);
        EXPECT_FALSE(r.ok) << bad;
        EXPECT_EQ(r.error.find("pw-Kq7"), std::string::npos) << r.error;
    }
}

TEST(FtpUpload, MissingLocalFileFails) {
    TempDir local;
    FtpTarget target;
    // A well-formed name, so that the upload is not refused for its server before the missing file
    // matters.
    target.server = "127.0.0.1:9";
    const FtpResult r = engine::net::uploadFile(local.file("gone.stat"), target);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("gone.stat"), std::string::npos) << r.error;
}

}  // namespace
