#pragma once
// The usage-statistics recorder: every tag change of the visit becomes a dated
// line of the current statistics file in the persistent data folder. One
// recorder serves the whole run; it keeps its object across scene loads.
//
// The file reaches the disk without waiting for the app to quit or for the
// tablet to be put down: after every scene load, and at most
// `stats_save_delay` seconds (a minute at most; 30 by default) after a change,
// so a crash or a kill loses a few seconds of a visit, not the visit. Saves
// are crash-safe (atomic_file.h).
//
// The file being written is the recorder's own: the uploader sends it once a
// new one has begun. Should a saved version leave the folder all the same
// (sent, or taken away), the records after it go on in a new file with a name
// of its own, so a name on the server never changes its content.

#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"
#include "stats/stats_file.h"

#include <string>
#include <string_view>
#include <vector>

class StatsManager : public engine::Behaviour {
public:
    // The live recorder; the tag store writes to it when it exists.
    static engine::Ref<StatsManager> instance;

    // One record each; called by the tag store only.
    void addTagStats(std::string_view tag);
    void addTagStats(std::string_view key, std::string_view tag);

    // Writes the current file (replacing it, crash-safely). False, with an
    // error line in the log, when it cannot.
    bool Save();
    // Starts a new file: new list with its header, new path. Written by Save().
    void init();
    // Save(), then show the file's text on the statistics console.
    void saveAndShowStats();

    // The lines of the current file, header first, and its full path.
    const std::vector<std::string>& stats() const { return file_.lines(); }
    const std::string& path() const { return file_.path(); }
    // The file's text as shown on the console (the lines, each ended by LF).
    std::string shownText() const;
    // Records that no save has written yet.
    bool hasUnsavedRecords() const { return file_.hasUnsavedRecords(); }

    // Seconds from a change to the save that writes it: setting
    // stats_save_delay, 1 to 60, else 30.
    static float saveDelay();

    void onCreate() override;
    void onQuit() override;

    // Adds the type, its fields and operations to the engine's registry.
    static void bind();

private:
    void changed();

    stats::StatsFile file_;
    bool saveDue_ = false;
    engine::Connection sceneLoaded_;
};
