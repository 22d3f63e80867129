# CPU of the guide left alone on the demo's home screen and in two of its
# panoramas against continuous turning, in a real window (run it through
# bench/idle, which brings Xvfb), on the demo content the generator assembles.
vestige_bench(idle_bench vestige_app)
target_compile_definitions(idle_bench PRIVATE VESTIGE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
vestige_uses_demo_content(idle_bench)
