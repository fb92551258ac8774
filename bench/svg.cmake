pellion_add_bench(NAME bench_svg SOURCES svg_bench.cpp LIBS pellion_fileprocessor)
# The path ordering alone, with and without its helper threads, idle and beside busy processes.
pellion_add_bench(NAME bench_ordering SOURCES ordering_bench.cpp LIBS pellion_fileprocessor)
