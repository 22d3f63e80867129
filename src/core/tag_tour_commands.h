#pragma once

// Adds the tour lines that read the tag store (expect-tag, expect-no-tag,
// expect-key) to the tour's table.
void addTagTourCommands();
