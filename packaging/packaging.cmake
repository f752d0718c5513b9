# The installer and the portable zip, built from the Windows program with Debian's
# makensis and CMake's own zip; and the end-to-end test that installs, runs and
# uninstalls under Wine. Without makensis there is no installer and no such test.
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)

find_program(OSTREL_MAKENSIS makensis)
if(NOT OSTREL_MAKENSIS OR NOT TARGET OstrelUSBLoader)
  return()
endif()

set(OSTREL_DIST ${CMAKE_BINARY_DIR}/dist)
set(OSTREL_PACKAGE_NAME OstrelUSBLoader-${PROJECT_VERSION})
set(OSTREL_INSTALLER ${OSTREL_DIST}/${OSTREL_PACKAGE_NAME}-setup.exe)
set(OSTREL_PORTABLE ${OSTREL_DIST}/${OSTREL_PACKAGE_NAME}-portable.zip)
set(OSTREL_STAGE ${CMAKE_BINARY_DIR}/package-stage)

# The exe ships as the link wrote it: a Release link keeps no symbols (cmake/windows.cmake),
# so the file the benchmark measures is byte for byte the one in both packages. Stripping
# here would rewrite its header and make it another file.
add_custom_command(
  OUTPUT ${OSTREL_INSTALLER} ${OSTREL_PORTABLE}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OSTREL_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OSTREL_STAGE} ${OSTREL_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_STAGE}/OstrelUSBLoader.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/README-portable.txt ${OSTREL_STAGE}/README.txt
  COMMAND ${OSTREL_MAKENSIS} -V2 -DEXE=${OSTREL_STAGE}/OstrelUSBLoader.exe -DOUTFILE=${OSTREL_INSTALLER}
          -DICON=${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico
          ${CMAKE_SOURCE_DIR}/packaging/installer.nsi
  COMMAND ${CMAKE_COMMAND} -E rm -f ${OSTREL_PORTABLE}
  COMMAND ${CMAKE_COMMAND} -E chdir ${OSTREL_STAGE} ${CMAKE_COMMAND} -E tar cf ${OSTREL_PORTABLE} --format=zip
          OstrelUSBLoader.exe README.txt
  DEPENDS OstrelUSBLoader ${CMAKE_SOURCE_DIR}/packaging/installer.nsi
          ${CMAKE_SOURCE_DIR}/packaging/README-portable.txt ${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico
  COMMENT "Packaging: installer and portable zip"
  VERBATIM)
add_custom_target(packages ALL DEPENDS ${OSTREL_INSTALLER} ${OSTREL_PORTABLE})

if(BUILD_TESTING)
  find_program(OSTREL_PACKAGE_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump)
  add_test(NAME unit.shipped_exe COMMAND bash ${CMAKE_SOURCE_DIR}/tests/packaging/shipped_exe_test.sh
                                         ${OSTREL_PORTABLE} $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_PACKAGE_OBJDUMP})
  set_tests_properties(unit.shipped_exe PROPERTIES LABELS unit TIMEOUT 60)
endif()

if(BUILD_TESTING AND TARGET e2e_driver)
  add_executable(install_package_e2e ${CMAKE_SOURCE_DIR}/tests/e2e/install_package.cpp)
  ostrel_test_build_options(install_package_e2e)
  target_link_libraries(install_package_e2e PRIVATE e2e_harness)
  add_dependencies(install_package_e2e packages)
  add_test(NAME e2e.install_package COMMAND install_package_e2e --app ${OSTREL_INSTALLER}
                                            --artifacts ${E2E_ARTIFACTS})
  # The exe as built: the installed one must be that very file.
  set_tests_properties(e2e.install_package PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_REQUIRED wineprefix
                                                      ENVIRONMENT "OSTREL_BUILT_EXE=$<TARGET_FILE:OstrelUSBLoader>")
endif()
