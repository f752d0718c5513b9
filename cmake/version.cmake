# The program's release number has one source: the VERSION of project() in
# CMakeLists.txt. From it come the header that the version resource and the tests read
# (generated/ostrel_version.h), the manifest's assembly version, and the installer's and
# the portable package's texts (packaging/packaging.cmake). The program itself reads its
# version from its version resource.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "The project's version is four numbers, as a Windows file version is: ${PROJECT_VERSION}")
endif()
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} GREATER 65535)
    message(FATAL_ERROR "Each number of the project's version fits in 16 bits: ${PROJECT_VERSION}")
  endif()
endforeach()

set(OSTREL_GENERATED ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/resources/ostrel_version.h.in ${OSTREL_GENERATED}/ostrel_version.h @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/resources/OstrelUSBLoader.manifest.in
               ${OSTREL_GENERATED}/OstrelUSBLoader.manifest @ONLY)

# What a test links to read the version: #include "ostrel_version.h".
add_library(ostrel_version INTERFACE)
target_include_directories(ostrel_version INTERFACE ${OSTREL_GENERATED})
