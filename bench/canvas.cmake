pellion_add_bench(NAME bench_canvas SOURCES canvas_bench.cpp LIBS pellion_uicompment)
