# Image recognition: one 640x480 camera frame against 10 targets, next to
# OpenCV's own detect-and-match of the same frame and targets, and the frames
# a second the worker gets through.
find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc features2d flann)
vestige_bench(vision_recognition_bench vestige_vision ${OpenCV_LIBS})
target_include_directories(vision_recognition_bench SYSTEM PRIVATE ${OpenCV_INCLUDE_DIRS})
