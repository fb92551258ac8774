# The GUI thread's longest gap while the main window opens a drawing, saves and reopens a
# project and takes a phone upload, beside references.
pellion_add_bench(NAME bench_gaps SOURCES gaps_bench.cpp
  LIBS pellion_uicompment pellion_communicate pellion_server pellion_zipunzip Qt5::Svg)
target_compile_definitions(bench_gaps PRIVATE PELLION_WEBAPP_INI="${CMAKE_SOURCE_DIR}/src/Server/etc/webapp.ini")
