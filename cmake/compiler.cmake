set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

find_program(CCACHE ccache)
if(CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE})
endif()

# Never -ffast-math: the models rely on infinities and test for NaN. Without contraction a run gives
# the same bits whether or not the processor has fused multiply-add.
add_compile_options(-fno-math-errno -ffp-contract=off -Wall -Wextra -Wpedantic -Wshadow
                    -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options(-Wno-restrict) # GCC 12 reports overlaps inside std::string (its bug 105329)
endif()
if(QUENLO_WERROR)
  add_compile_options(-Werror)
endif()

# The fuzz targets need Clang's libFuzzer; everything is built for it, under the sanitizers.
if(QUENLO_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QUENLO_FUZZ needs Clang (CXX=clang++)")
  endif()
  set(QUENLO_CHECKED ON)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(QUENLO_CHECKED)
  set(sanitizers -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all)
  add_compile_definitions(QUENLO_CHECKED _GLIBCXX_ASSERTIONS)
  add_compile_options(-O1 -g1 -fno-omit-frame-pointer ${sanitizers})
  add_link_options(${sanitizers})
endif()
