#pragma once

// Registers the statistics component types (StatsManager, upload_to_ftp,
// StatsConsole) with the engine's registry. Safe to call more than once.
void registerStatsTypes();
