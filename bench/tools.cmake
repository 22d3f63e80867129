# `vestige check` on the demo site and on a generated site of 200 POIs, beside
# reading the same files alone.
vestige_bench(tools_check_bench vestige_tools)
vestige_uses_demo_content(tools_check_bench)
