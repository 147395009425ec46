# A static library of everything under source/, but for a program's main.cpp.
function(quenlo_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS source/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources) # a component whose code is still to come
    set(sources ${CMAKE_CURRENT_BINARY_DIR}/${name}_empty.cpp)
    file(WRITE ${sources} "")
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${CMAKE_CURRENT_SOURCE_DIR}/source>)
  target_compile_options(${name} PRIVATE -Wdouble-promotion)
endfunction()

# An installed console program: source/main.cpp over its library.
function(quenlo_program name library)
  add_executable(${name} source/main.cpp)
  target_link_libraries(${name} PRIVATE ${library})
  install(TARGETS ${name})
endfunction()

# A GoogleTest program from the files that match the patterns after `library`.
function(quenlo_tests name library)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARGN})
  if(NOT BUILD_TESTING OR NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${library} test_support GTest::gmock GTest::gtest_main)
  target_compile_options(${name} PRIVATE -O1) # test code is slow to optimise and gains nothing
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                       PROPERTIES TIMEOUT 900)
endfunction()
