pellion_add_bench(NAME bench_svg SOURCES svg_bench.cpp LIBS pellion_fileprocessor)
