# Usage statistics: cost of saving a long statistics record, and what an upload
# to a silent server costs the frame loop.
vestige_bench(stats_save_bench vestige_stats)
vestige_bench(stats_upload_bench vestige_stats vestige_net)
