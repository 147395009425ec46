# The installed model-data library: find_package(Vexa) gives the target Vexa::vexa. Its header
# needs nothing of HDF5; the static library links HDF5's C library.
include(CMakeFindDependencyMacro)
# HDF5's finder test-compiles a C file, so a host project of C++ alone gets C enabled here.
get_property(_vexa_languages GLOBAL PROPERTY ENABLED_LANGUAGES)
if(NOT "C" IN_LIST _vexa_languages)
  enable_language(C)
endif()
unset(_vexa_languages)
find_dependency(HDF5 COMPONENTS C)
include("${CMAKE_CURRENT_LIST_DIR}/VexaTargets.cmake")
