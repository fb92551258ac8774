# Opening a large photo through the main window's Open, with the longest GUI-thread gap.
pellion_add_bench(NAME bench_open SOURCES open_bench.cpp LIBS pellion_uicompment pellion_communicate)
