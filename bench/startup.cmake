# Start-up to the login window of the real executable on the X display, beside a bare Qt window.
find_package(X11)
if(X11_FOUND)
  pellion_add_bench(NAME bench_startup SOURCES startup_bench.cpp LIBS ${X11_LIBRARIES})
  target_include_directories(bench_startup PRIVATE ${X11_INCLUDE_DIR})
  target_compile_definitions(bench_startup PRIVATE PELLION_EXECUTABLE="$<TARGET_FILE:Pellion>")
  add_dependencies(bench_startup Pellion)
endif()
