# Where the sources of the libraries are (the fuzz build includes this file from fuzz/).
get_filename_component(PELLION_SRC ${CMAKE_CURRENT_LIST_DIR}/../src ABSOLUTE)

# Every library the application links, found once for all targets.
find_package(Qt5 5.15 REQUIRED COMPONENTS
  Core Gui Widgets Svg SerialPort OpenGL Network WebKitWidgets Test LinguistTools Xml Concurrent)
find_package(KF5Archive REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(PkgConfig REQUIRED)
pkg_check_modules(QRENCODE REQUIRED IMPORTED_TARGET libqrencode)
find_package(OpenGL REQUIRED)

# dxflib: headers under dxflib/, no CMake package.
find_path(DXFLIB_INCLUDE_DIR dl_dxf.h PATH_SUFFIXES dxflib REQUIRED)
find_library(DXFLIB_LIBRARY dxflib REQUIRED)
add_library(Pellion::dxflib INTERFACE IMPORTED)
target_include_directories(Pellion::dxflib INTERFACE ${DXFLIB_INCLUDE_DIR})
target_link_libraries(Pellion::dxflib INTERFACE ${DXFLIB_LIBRARY})

# potrace: no pkg-config file.
find_path(POTRACE_INCLUDE_DIR potracelib.h REQUIRED)
find_library(POTRACE_LIBRARY potrace REQUIRED)
add_library(Pellion::potrace INTERFACE IMPORTED)
target_include_directories(Pellion::potrace INTERFACE ${POTRACE_INCLUDE_DIR})
target_link_libraries(Pellion::potrace INTERFACE ${POTRACE_LIBRARY})

# OpenCV: the small Debian packages carry no CMake package. Only the core and the drawing are
# linked: the image codecs bring some 140 libraries into every start of the application.
find_path(OPENCV_INCLUDE_DIR opencv2/core.hpp PATH_SUFFIXES opencv4 REQUIRED)
add_library(Pellion::opencv INTERFACE IMPORTED)
target_include_directories(Pellion::opencv INTERFACE ${OPENCV_INCLUDE_DIR})
foreach(module core imgproc)
  find_library(OPENCV_${module}_LIBRARY opencv_${module} REQUIRED)
  target_link_libraries(Pellion::opencv INTERFACE ${OPENCV_${module}_LIBRARY})
endforeach()
# For tests that compare with what OpenCV writes.
find_library(OPENCV_imgcodecs_LIBRARY opencv_imgcodecs)

# Adds the library of one folder under src/: every source, header and form below it, linked
# to DEPS. Two libraries can share a folder: FILES names the only files one takes, EXCLUDE
# leaves them out of the other. A folder that holds no sources yet gives an interface target
# with the same links.
function(pellion_add_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;FILES;EXCLUDE" ${ARGN})
  if(ARG_FILES)
    list(TRANSFORM ARG_FILES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE all)
  else()
    file(GLOB_RECURSE all CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  endif()
  foreach(f ${ARG_EXCLUDE})
    list(REMOVE_ITEM all ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
  set(sources ${all})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(sources)
    add_library(${target} STATIC ${all})
    target_include_directories(${target} PUBLIC ${PELLION_SRC})
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PELLION_SRC})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()
