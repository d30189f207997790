# Empty dependencies file for platform_compositor_bench.
# This may be replaced when dependencies are built.
