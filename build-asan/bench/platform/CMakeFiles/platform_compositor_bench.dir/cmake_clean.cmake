file(REMOVE_RECURSE
  "CMakeFiles/platform_compositor_bench.dir/CompositorBench.cpp.o"
  "CMakeFiles/platform_compositor_bench.dir/CompositorBench.cpp.o.d"
  "platform_compositor_bench"
  "platform_compositor_bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_compositor_bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
