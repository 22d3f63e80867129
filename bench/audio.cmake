# Audio: the cost of one mixer block on the audio thread.
vestige_bench(audio_mix_bench vestige_audio)
