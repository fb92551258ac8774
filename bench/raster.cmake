pellion_add_bench(NAME bench_raster SOURCES raster_bench.cpp LIBS pellion_fileprocessor)
pellion_add_bench(NAME bench_trace SOURCES trace_bench.cpp LIBS pellion_fileprocessor)
