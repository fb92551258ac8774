# Start to the first job line on the pseudo-terminal, with the longest GUI-thread gap.
if(TARGET pellion_simulator)
  pellion_add_bench(NAME bench_start SOURCES start_bench.cpp
    LIBS pellion_uicompment pellion_communicate pellion_simulator)
endif()
