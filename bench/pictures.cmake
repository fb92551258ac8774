# Judging tiny picture files that declare huge pictures: time and peak allocation a road.
pellion_add_bench(NAME bench_pictures SOURCES pictures_bench.cpp LIBS pellion_uicompment pellion_server
  pellion_testsupport)
