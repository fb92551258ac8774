pellion_add_bench(NAME bench_cut SOURCES cut_bench.cpp LIBS pellion_uicompment)
