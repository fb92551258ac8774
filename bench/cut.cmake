pellion_add_bench(NAME bench_cut SOURCES cut_bench.cpp LIBS pellion_uicompment)
# Start to the first line on the pseudo-terminal needs the streamer and the engraver simulator.
if(TARGET pellion_simulator)
  target_link_libraries(bench_cut PRIVATE pellion_communicate pellion_simulator)
  target_compile_definitions(bench_cut PRIVATE PELLION_BENCH_SIMULATOR)
endif()
