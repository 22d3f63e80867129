#include "platform/net/ftp_upload.h"

#include "ftp_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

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
    // Enough for a loaded machine's server to answer every command in time.
    t.stageTimeoutSeconds = 5;
    t.replyTimeoutSeconds = 2;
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
    const std::string bytes = awkwardBytes(10'000);
    const std::string path = local.file("tablet-1_2024_03_09_14_05_33.stat");
    writeFile(path, bytes);

    FtpTarget target = targetFor(server);
    FtpResult r = engine::net::uploadFile(path, target);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.remoteName, "tablet-1_2024_03_09_14_05_33.stat");
    EXPECT_FALSE(r.alreadyThere);
    EXPECT_EQ(readFile(server.root() + "/tablet-1_2024_03_09_14_05_33.stat"), bytes);

    // Into a folder; the temporary it travelled under is gone.
    target.folder = "incoming";
    r = engine::net::uploadFile(path, target);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(readFile(server.root() + "/incoming/tablet-1_2024_03_09_14_05_33.stat"), bytes);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(server.root() + "/incoming"), {}), 1);
    EXPECT_EQ(server.files().size(), 1u);

    // Sending leaves the local file alone; deleting it is the caller's decision.
    EXPECT_EQ(readFile(path), bytes);
}

INSTANTIATE_TEST_SUITE_P(PlainAndTls, FtpUploadToServer, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Tls" : "Plain"; });

// Every way the far end can fail ends in a failed result, within the time
// bound, with a message that holds no password (none is ever put into one),
// and says whether the server itself was out of reach.
TEST(FtpUpload, FailuresAreBoundedAndNeverShowThePassword) {
    struct Case {
        const char* name;
        const char* mode;
        bool serverTls;
        bool clientTls;
        bool wrongPassword;
        bool serverDown;
        bool unreachable;
    };
    const Case cases[] = {
        {"wrong password", "normal", false, false, true, false, true},
        {"server down", "normal", false, false, false, true, true},
        {"STOR refused", "refuse", false, false, false, false, false},
        {"transfer stalls", "stall", false, false, false, false, false},
        {"server never greets", "mute", false, false, false, false, true},
        {"TLS wanted, server plain", "normal", false, true, false, false, true},
        {"plain, server wants TLS", "normal", true, false, false, false, true},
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
        target.stageTimeoutSeconds = 2;
        target.security = c.clientTls ? FtpSecurity::RequireTls : FtpSecurity::Plain;
        if (c.wrongPassword) target.password = "not-" + target.password;
        if (c.serverDown) server.stop();

        const auto start = std::chrono::steady_clock::now();
        const FtpResult r = engine::net::uploadFile(path, target);
        const auto took = std::chrono::steady_clock::now() - start;

        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
        EXPECT_EQ(r.serverUnreachable, c.unreachable) << r.error;
        EXPECT_EQ(r.error.find(target.password), std::string::npos) << r.error;
        EXPECT_EQ(r.error.find(server.options().password), std::string::npos) << r.error;
        // The bound itself is the behaviour under test: a stage or the wait
        // for the final reply, plus slack for a loaded machine. Without it a
        // silent server holds the attempt for minutes.
        EXPECT_LT(took, std::chrono::seconds(target.stageTimeoutSeconds + target.replyTimeoutSeconds + 3))
            << r.error;
        EXPECT_EQ(readFile(path), bytes);
        if (!c.serverDown) {
            EXPECT_FALSE(std::filesystem::exists(server.root() + "/dev_2024_01_01_00_00_00.stat"));
        }
    }
}

// A weak Wi-Fi link: the server takes in 2 KB a second, so a 40 kB file needs
// about 20 s, far more than any one stage may take. It keeps moving, so it is
// never cut off, and arrives whole.
TEST(FtpUpload, ASlowLinkThatKeepsMovingSendsTheWholeFile) {
    FtpServerOptions options;
    options.readLimit = 2048;
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    TempDir local;
    const std::string bytes = awkwardBytes(40'000);
    const std::string path = local.file("slow_2024_03_09_14_05_33.stat");
    writeFile(path, bytes);

    FtpTarget target = targetFor(server);
    target.stageTimeoutSeconds = 3;
    target.replyTimeoutSeconds = 120;
    const FtpResult r = engine::net::uploadFile(path, target);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(server.files(), (std::map<std::string, std::string>{{"slow_2024_03_09_14_05_33.stat", bytes}}));
}

// A transfer cut mid-way leaves nothing under the file's real name; the next
// attempt replaces what the cut one left under the temporary name (also on a
// server that never overwrites a name) and completes the file.
TEST(FtpUpload, ACutTransferNeverLeavesATruncatedFile) {
    struct Case {
        const char* name;
        int readLimit;
        int cutAfter;
        bool noOverwrite;
        bool cancelMidWay;
    };
    const Case cases[] = {
        {"the app cancels (quit)", 8192, 0, false, true},
        {"the server drops the link", 0, 8192, false, false},
        {"the link drops, write-once server", 0, 8192, true, false},
    };
    TempDir local;
    const std::string bytes = awkwardBytes(40'000);
    const std::string name = "cut_2024_03_09_14_05_33.stat";
    const std::string path = local.file(name);
    writeFile(path, bytes);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerOptions options;
        options.readLimit = c.readLimit;
        options.cutAfter = c.cutAfter;
        options.noOverwrite = c.noOverwrite;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        std::atomic<bool> cancel{false};
        FtpTarget target = targetFor(server);
        target.replyTimeoutSeconds = 30;
        target.cancel = &cancel;

        FtpResult first;
        std::thread sending([&] { first = engine::net::uploadFile(path, target); });
        if (c.cancelMidWay) {
            // Once part of the file is on the server.
            const std::string part = server.root() + "/" + engine::net::temporaryName(name);
            for (int i = 0; i < 1000 && readFile(part).size() < 8192; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            cancel = true;
        }
        sending.join();
        ASSERT_FALSE(first.ok);
        EXPECT_FALSE(first.serverUnreachable) << first.error;
        // At most the temporary, however much of the file reached it.
        for (const auto& [onServer, content] : server.files())
            EXPECT_EQ(onServer, engine::net::temporaryName(name)) << "a file under the real name";

        cancel = false;
        const FtpResult second = engine::net::uploadFile(path, target);
        ASSERT_TRUE(second.ok) << second.error;
        EXPECT_EQ(server.files(), (std::map<std::string, std::string>{{name, bytes}}));
    }
}

// A name the server holds already is never written over: the same bytes count
// as sent (an attempt whose confirmation was lost), other bytes make the file
// take the next name the caller gives, and without one it stays unsent.
TEST(FtpUpload, ANameOnTheServerIsNeverReplaced) {
    struct Case {
        const char* name;
        bool noOverwrite;
        std::map<std::string, std::string> before;  // on the server
        bool nextNames;
        bool ok;
        const char* remoteName;
        bool alreadyThere;
    };
    const std::string bytes = awkwardBytes(5000);
    const std::string other = awkwardBytes(4000) + "other device";
    const std::string sameSize = "x" + bytes.substr(1);
    const Case cases[] = {
        {"free", false, {}, true, true, "a_00.stat", false},
        {"taken by other bytes", false, {{"a_00.stat", other}}, true, true, "a_01.stat", false},
        {"taken by bytes of the same size", true, {{"a_00.stat", sameSize}}, true, true, "a_01.stat", false},
        {"the next taken too",
         true,
         {{"a_00.stat", other}, {"a_01.stat", other}},
         true,
         true,
         "a_02.stat",
         false},
        {"the very bytes are there", false, {{"a_00.stat", bytes}}, true, true, "a_00.stat", true},
        {"taken, no other name", false, {{"a_00.stat", other}}, false, false, "", false},
    };
    TempDir local;
    const std::string path = local.file("a_00.stat");
    writeFile(path, bytes);
    const engine::net::NextName next = [](const std::string& taken) {
        const int n = std::stoi(taken.substr(2, 2)) + 1;
        return "a_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".stat";
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FtpServerOptions options;
        options.noOverwrite = c.noOverwrite;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        for (const auto& [name, content] : c.before) writeFile(server.root() + "/" + name, content);

        const FtpResult r = engine::net::uploadFile(path, targetFor(server), c.nextNames ? next : nullptr);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.remoteName, c.remoteName);
        EXPECT_EQ(r.alreadyThere, c.alreadyThere);
        std::map<std::string, std::string> expected = c.before;
        if (c.ok) expected[c.remoteName] = bytes;
        auto onServer = server.files();
        // An unsent file may leave its temporary; it is replaced next time.
        if (!c.ok) onServer.erase(engine::net::temporaryName("a_00.stat"));
        EXPECT_EQ(onServer, expected);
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
