# Usage statistics: cost of saving a long statistics record.
vestige_bench(stats_save_bench vestige_stats)
