#pragma once

// Registers the component types of the content layer with the engine's
// registry. Call after the engine's, the UI's and the core's registrations,
// whose types these derive from.
void registerContentTypes();
