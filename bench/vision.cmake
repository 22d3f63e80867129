# Image recognition: one 640x480 camera frame against 10 targets, next to
# OpenCV's own detect-and-match of the same frame and targets, and the frames
# a second the worker gets through.
pkg_check_modules(VESTIGE_BENCH_OPENCV REQUIRED IMPORTED_TARGET opencv4)
vestige_bench(vision_recognition_bench vestige_vision PkgConfig::VESTIGE_BENCH_OPENCV)
