# Device controls: what the battery and stillness watchers and the settings
# sliders add to a headless frame, and a Linux reader asked every frame.
vestige_bench(device_watchers_bench vestige_device_app vestige_headless)
