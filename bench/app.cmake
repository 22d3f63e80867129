# CPU of the guide left alone on the demo's home screen against continuous
# dragging, in a real window (run it through bench/idle, which brings Xvfb).
vestige_bench(idle_bench vestige_app)
target_compile_definitions(idle_bench PRIVATE VESTIGE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
