#pragma once
// Sends the statistics files of the persistent data folder to an FTP server,
// every `waitingTime` seconds and on request, and deletes each file once it has
// been sent. Files that could not be sent stay for a later attempt.
//
// The transfers run on a worker thread (engine::net::FtpBatch): the frame loop
// never waits on the network. Log lines and deletions come back to the main
// thread in the order they happen. One attempt runs at a time: a request made
// while one runs is remembered, and one follow-up attempt (however many
// requests came) starts when the running one ends, listing the folder afresh.
// Quitting waits a few seconds at most for the running attempt, then cancels
// it; files not sent stay.
//
// One file never holds back the others: a file that fails waits for its own
// next try, later after each failure (30 s, doubling up to an hour), while
// the others go on. It stays on the device until it is sent; the first
// failure of each day is an error line and a record in the visit's
// statistics ("statsUploadFailed_<file>:<failures>"), later ones are info
// lines. The file the recorder is writing is not sent until it is finished
// (a new one begun): what the server holds under a name never changes. Nor is
// a name on the server ever replaced: a file whose name is taken there goes
// under the next free second of the format.
//
// Where to send is a deployment matter: the settings file or the environment
// (ftp_server / VESTIGE_FTP_SERVER, ftp_path / VESTIGE_FTP_PATH, ftp_user /
// VESTIGE_FTP_USER, ftp_password / VESTIGE_FTP_PASSWORD) override the fields a
// scene sets, so no password needs to live in content. See docs/settings.md.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {
class FtpBatch;
struct FtpBatchStep;
struct FtpTarget;
}  // namespace engine::net

class upload_to_ftp : public engine::Behaviour {
public:
    static engine::Ref<upload_to_ftp> instance;

    std::string FTPServer;
    std::string FTPPath = "./";
    std::string FTPUserName;
    std::string FTPPassword;
    // False: no upload is ever attempted.
    bool checkNetwork = true;
    // Also send over mobile data, not only over Wi-Fi or a wired network.
    bool allowCarrierDataNetwork = false;
    bool autoRepeat = true;
    // Seconds before the first periodic attempt and between attempts; below 1
    // it is taken as 1 (with a warning).
    int waitingTime = 10;

    // Starts sending every "*.stat" file of the data folder.
    void UploadStatFiles();
    // Starts sending the given files in order, but for the file the recorder
    // is writing and files waiting for their next try. Returns at once: the
    // transfers run on a worker thread.
    void SendFileList(const std::vector<std::string>& files);
    // Sends one file to ftp://server/<initialPath joined with its name> and
    // deletes it locally once sent. Transport options (TLS, timeouts) come
    // from the deployment settings. Blocks until done: the component itself
    // never calls it from the frame loop.
    static bool UploadFile(const std::string& filename, const std::string& server,
                           const std::string& username, const std::string& password,
                           const std::string& initialPath);

    // The values an upload uses: the deployment settings where given, else the
    // scene's fields.
    std::string server() const;
    std::string path() const;
    std::string userName() const;
    std::string password() const;

    // True from the start of an attempt's transfers until its last step was
    // handled on the main thread.
    bool uploading() const;

    void onCreate() override;
    void onFirstFrame() override;
    void onEnable() override;
    void onDisable() override;
    void onQuit() override;
    void onDestroy() override;

    // Adds the type, its fields and operations to the engine's registry.
    static void bind();

    // Failed attempts of a file since it was last sent (0: none).
    int failures(const std::string& file) const;

private:
    // What is known of a file that failed.
    struct Trouble {
        int failures = 0;
        long long lastFailure = 0;  // stats clock, seconds
        long long nextTry = 0;
        long long reportedDay = -1;  // the day of the last error line
    };

    void startRepeating();
    void attemptEnded();
    void endAttempt(bool waitForIt);
    void handleStep(const engine::net::FtpBatchStep& step);
    void fileFailed(const std::string& file, const std::string& error);
    // The files of `files` that go now.
    std::vector<std::string> due(const std::vector<std::string>& files) const;

    bool firstFrameDone_ = false;
    bool stopping_ = false;
    std::shared_ptr<engine::net::FtpBatch> batch_;
    // Requests that came while an attempt ran: the folder, and given files.
    bool followUpListing_ = false;
    std::vector<std::string> followUpFiles_;
    std::map<std::string, Trouble> trouble_;
};
