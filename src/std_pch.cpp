// The precompiled standard headers of src/ are made with this file
// (src/CMakeLists.txt, vestige_std_pch); it has nothing of its own.
