#pragma once
// Makes the demo site's videos and their subtitles. Every "<name>.txt" of
// site/demo/video.src describes one video:
//
//   size 640x360          picture size
//   seconds 6             length
//   pattern testsrc2      an ffmpeg test source (testsrc, testsrc2, smptebars, rgbtestsrc)
//   tone 440              the sound track's pitch in hertz
//   cue FR 0.5 2.5 La porte fortifiée
//   cue EN 0.5 2.5 The fortified gate
//
// and gives "video/<name>.mp4" (H.264 and AAC, made by ffmpeg, which
// scripts/setup installs, run without a shell) and one SubRip file
// "video/<name>_<LANG>.srt" per language of its cues. Outputs newer than their
// description are kept as they are.

#include <filesystem>

namespace demo {

bool makeVideos(const std::filesystem::path& sourceDir, const std::filesystem::path& out);

// The players' play and pause pictures, "ui/play.png" and "ui/pause.png":
// white shapes on a clear ground.
bool makePlayerIcons(const std::filesystem::path& out);

}  // namespace demo
