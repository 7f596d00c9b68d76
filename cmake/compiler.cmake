if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
  message(FATAL_ERROR
    "Orvalen needs Clang 19 or later, not ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}. "
    "(GCC 12 destroys the temporaries of a co_await expression twice.) Use ./run or a preset.")
endif()

option(ORVALEN_DEVELOPMENT "Write debug logs" OFF)
option(ORVALEN_SANITIZE "Build with ASan and UBSan" OFF)
if(ORVALEN_DEVELOPMENT OR ORVALEN_SANITIZE)
  set(lto_default OFF)
else()
  set(lto_default ON)
endif()
option(ORVALEN_LTO "Optimise the layers without a window across their files, once for every program"
  ${lto_default})

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Fused multiply-adds would make a battle's numbers depend on the processor.
add_compile_options(-ffp-contract=off -pthread)
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers)
# This standard library uses a function that it has deprecated itself, in std::stable_sort.
add_compile_options(-Wno-deprecated-declarations)
add_compile_definitions(_GLIBCXX_ASSERTIONS)
add_link_options(-fuse-ld=mold -pthread)

if(ORVALEN_SANITIZE)
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_options(${sanitizers} -fno-omit-frame-pointer)
  add_link_options(${sanitizers})
endif()

# Paths are hashed relative to the checkout, so that checkouts in different folders share objects.
find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER env
    CCACHE_BASEDIR=${CMAKE_SOURCE_DIR} CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1 CCACHE_PCH_EXTSUM=1
    CCACHE_SLOPPINESS=pch_defines,time_macros ${CCACHE})
endif()

# CMake would also name the header's source, by a path that ccache cannot make relative.
set(CMAKE_CXX_COMPILE_OPTIONS_USE_PCH -include-pch <PCH_FILE>)

# Precompiles a header of third-party includes for other targets to reuse. The result holds the
# checkout's own path, so ccache is given a checksum of what went into it instead.
function(orvalen_precompile name header)
  file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/${name}.cpp CONTENT "")
  add_library(${name} OBJECT ${CMAKE_BINARY_DIR}/${name}.cpp)
  set_target_properties(${name} PROPERTIES CXX_COMPILER_LAUNCHER "")
  file(STRINGS ${header} includes REGEX "^#include")
  list(TRANSFORM includes REPLACE "^#include " "")
  target_precompile_headers(${name} PRIVATE ${includes} ${ARGN})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  string(SHA256 sum "${includes} ${ARGN} ${CMAKE_CXX_COMPILER_VERSION} ${ORVALEN_HEADER_VERSIONS}")
  file(CONFIGURE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${name}.dir/cmake_pch.hxx.pch.sum
    CONTENT ${sum})
endfunction()
