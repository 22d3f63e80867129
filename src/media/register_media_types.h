#pragma once

// Registers the media panels' component types (and the core's and content's,
// which they build on). Safe to call more than once.
void registerMediaTypes();
