# The installed model-data library: find_package(Vexa) gives the target Vexa::vexa. Its header
# needs nothing of HDF5; the static library links HDF5's C library.
include(CMakeFindDependencyMacro)
find_dependency(HDF5 COMPONENTS C)
include("${CMAKE_CURRENT_LIST_DIR}/VexaTargets.cmake")
