#pragma once
// The usage-statistics recorder: every tag change of the visit becomes a dated
// line of the current statistics file in the persistent data folder. One
// recorder serves the whole run; it keeps its object across scene loads.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "stats/stats_file.h"

#include <string>
#include <string_view>
#include <vector>

class StatsManager : public engine::Component {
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

    void onCreate() override;
    void onQuit() override;

    // Adds the type, its fields and operations to the engine's registry.
    static void bind();

private:
    stats::StatsFile file_;
};
