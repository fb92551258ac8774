# Streaming throughput and memory over the engraver simulator (built with the tests).
if(TARGET pellion_simulator)
  pellion_add_bench(NAME bench_stream SOURCES stream_bench.cpp LIBS pellion_communicate pellion_simulator)
endif()
