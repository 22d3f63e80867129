# Audio: how soon a clip started on SDL's output is heard, against one buffer.
vestige_bench(audio_start_bench vestige_audio_desktop vestige_headless)
