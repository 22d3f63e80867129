// The test programs' shared precompiled header is made with this file
// (tests/CMakeLists.txt, vestige_test_pch); it has nothing of its own.
