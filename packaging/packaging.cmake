# The installer and the portable zips (64- and 32-bit), built from the Windows programs
# with Debian's makensis and CMake's own zip; and the end-to-end test that installs, runs
# and uninstalls under Wine. Without makensis or the 32-bit exe there is no installer and
# no such test.

# The same for every release, for ever: how Windows knows a newer release of this program.
# Both MSI packages have it, so either replaces an older release of the other; the
# installer asks Windows Installer for its products.
set(OSTREL_MSI_UPGRADE_CODE 6C1D2E8A-3B4F-4A7C-9E21-5D0B7F3A8C64)
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)

find_program(OSTREL_MAKENSIS makensis)
# The 32-bit exe that the installer and the second zip carry, from a build for i686
# (scripts/test.sh and scripts/package.sh pass build/windows-x86's or their own).
set(OSTREL_EXE_X86 "" CACHE FILEPATH "The 32-bit OstrelUSBLoader.exe the packages carry beside this build's")
if(NOT OSTREL_MAKENSIS OR NOT TARGET OstrelUSBLoader OR NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  return()
endif()
if(NOT OSTREL_EXE_X86)
  message(STATUS "No installer or portable zips: pass the 32-bit exe as -DOSTREL_EXE_X86=...")
  return()
endif()

set(OSTREL_DIST ${CMAKE_BINARY_DIR}/dist)
set(OSTREL_PACKAGE_NAME OstrelUSBLoader-${PROJECT_VERSION})
set(OSTREL_INSTALLER ${OSTREL_DIST}/${OSTREL_PACKAGE_NAME}-setup.exe)
set(OSTREL_PORTABLE_X64 ${OSTREL_DIST}/${OSTREL_PACKAGE_NAME}-portable-x64.zip)
set(OSTREL_PORTABLE_X86 ${OSTREL_DIST}/${OSTREL_PACKAGE_NAME}-portable-x86.zip)
set(OSTREL_STAGE ${CMAKE_BINARY_DIR}/package-stage)
# The portable package's text names the release it comes with (the project's version).
set(OSTREL_PORTABLE_TITLE "Ostrel USB Loader ${PROJECT_VERSION} - portable")
string(REGEX REPLACE "." "=" OSTREL_PORTABLE_RULE "${OSTREL_PORTABLE_TITLE}")
set(OSTREL_PORTABLE_README ${OSTREL_GENERATED}/README-portable.txt)
configure_file(${CMAKE_SOURCE_DIR}/packaging/README-portable.txt ${OSTREL_PORTABLE_README} @ONLY)

# The exes ship as the links wrote them: a Release link keeps no symbols
# (cmake/windows.cmake), so the file the benchmark measures is byte for byte the one in
# the packages. Stripping here would rewrite its header and make it another file.
add_custom_command(
  OUTPUT ${OSTREL_INSTALLER} ${OSTREL_PORTABLE_X64} ${OSTREL_PORTABLE_X86}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${OSTREL_STAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${OSTREL_STAGE}/x64 ${OSTREL_STAGE}/x86 ${OSTREL_DIST}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_STAGE}/x64/OstrelUSBLoader.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${OSTREL_EXE_X86} ${OSTREL_STAGE}/x86/OstrelUSBLoader.exe
  COMMAND ${CMAKE_COMMAND} -E copy ${OSTREL_PORTABLE_README} ${OSTREL_STAGE}/x64/README.txt
  COMMAND ${CMAKE_COMMAND} -E copy ${OSTREL_PORTABLE_README} ${OSTREL_STAGE}/x86/README.txt
  COMMAND ${OSTREL_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DEXE64=${OSTREL_STAGE}/x64/OstrelUSBLoader.exe
          -DEXE32=${OSTREL_STAGE}/x86/OstrelUSBLoader.exe -DMSI_UPGRADE_CODE={${OSTREL_MSI_UPGRADE_CODE}}
          -DOUTFILE=${OSTREL_INSTALLER}
          -DICON=${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico ${CMAKE_SOURCE_DIR}/packaging/installer.nsi
  COMMAND ${CMAKE_COMMAND} -E rm -f ${OSTREL_PORTABLE_X64} ${OSTREL_PORTABLE_X86}
  COMMAND ${CMAKE_COMMAND} -E chdir ${OSTREL_STAGE}/x64 ${CMAKE_COMMAND} -E tar cf ${OSTREL_PORTABLE_X64}
          --format=zip OstrelUSBLoader.exe README.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${OSTREL_STAGE}/x86 ${CMAKE_COMMAND} -E tar cf ${OSTREL_PORTABLE_X86}
          --format=zip OstrelUSBLoader.exe README.txt
  DEPENDS OstrelUSBLoader ${OSTREL_EXE_X86} ${CMAKE_SOURCE_DIR}/packaging/installer.nsi ${OSTREL_PORTABLE_README}
          ${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico
  COMMENT "Packaging: installer and portable zips"
  VERBATIM)
add_custom_target(packages ALL DEPENDS ${OSTREL_INSTALLER} ${OSTREL_PORTABLE_X64} ${OSTREL_PORTABLE_X86})

if(BUILD_TESTING)
  find_program(OSTREL_PACKAGE_OBJDUMP NAMES ${CMAKE_OBJDUMP} x86_64-w64-mingw32-objdump objdump)
  find_program(OSTREL_PACKAGE_OBJDUMP_X86 NAMES i686-w64-mingw32-objdump objdump)
  set(tests ${CMAKE_SOURCE_DIR}/tests/packaging)
  # The limits leave room for a few releases' features, not for what the link drops: the
  # 32-bit exe's is higher because its code is larger and its DWARF unwind tables
  # (.eh_frame) take more than the 64-bit exe's .pdata and .xdata.
  add_test(NAME unit.shipped_exe COMMAND bash ${tests}/shipped_exe_test.sh ${OSTREL_PORTABLE_X64}
                                         $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_PACKAGE_OBJDUMP} 290)
  add_test(NAME unit.shipped_exe_x86 COMMAND bash ${tests}/shipped_exe_test.sh ${OSTREL_PORTABLE_X86}
                                             ${OSTREL_EXE_X86} ${OSTREL_PACKAGE_OBJDUMP_X86} 340)
  add_test(NAME unit.installer_contents COMMAND bash ${tests}/installer_contents_test.sh ${OSTREL_INSTALLER}
                                                $<TARGET_FILE:OstrelUSBLoader> ${OSTREL_EXE_X86})
  set_tests_properties(unit.shipped_exe unit.shipped_exe_x86 unit.installer_contents PROPERTIES LABELS unit
                                                                                                TIMEOUT 60)
  # Its own 32-bit prefix: the template is a 64-bit Windows.
  add_test(NAME e2e.install_package_x86 COMMAND bash ${tests}/installer_x86_test.sh ${OSTREL_INSTALLER}
                                                ${OSTREL_EXE_X86})
  set_tests_properties(e2e.install_package_x86 PROPERTIES LABELS e2e TIMEOUT 120)
endif()

# The MSI's test also installs with the installer: the two refuse each other.
if(TARGET install_msi_e2e)
  add_dependencies(install_msi_e2e packages)
  set_property(TEST e2e.install_msi APPEND PROPERTY ENVIRONMENT "OSTREL_INSTALLER=${OSTREL_INSTALLER}")
endif()

if(BUILD_TESTING AND TARGET e2e_driver)
  # The same installer that looks up the machine functions through the tests' stand-in
  # (tests/e2e/standin/win32/machine_lookup.cpp), to choose the exe as on other Windows.
  set(OSTREL_MACHINE_INSTALLER ${CMAKE_BINARY_DIR}/installer-test/${OSTREL_PACKAGE_NAME}-setup-machine.exe)
  add_custom_command(
    OUTPUT ${OSTREL_MACHINE_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/installer-test
    COMMAND ${OSTREL_MAKENSIS} -V2 -DVERSION=${PROJECT_VERSION} -DEXE64=${OSTREL_STAGE}/x64/OstrelUSBLoader.exe
            -DEXE32=${OSTREL_STAGE}/x86/OstrelUSBLoader.exe -DMSI_UPGRADE_CODE={${OSTREL_MSI_UPGRADE_CODE}}
            -DMACHINE_LOOKUP=$EXEDIR\\e2e_machine_lookup.dll::LookUp -DOUTFILE=${OSTREL_MACHINE_INSTALLER}
            -DICON=${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico ${CMAKE_SOURCE_DIR}/packaging/installer.nsi
    DEPENDS ${OSTREL_INSTALLER} ${CMAKE_SOURCE_DIR}/packaging/installer.nsi
    COMMENT "Packaging: the installer with the machine stand-in, for its test"
    VERBATIM)
  add_custom_target(machine_installer DEPENDS ${OSTREL_MACHINE_INSTALLER})
  get_filename_component(x86_build ${OSTREL_EXE_X86} DIRECTORY)

  add_executable(install_package_e2e ${CMAKE_SOURCE_DIR}/tests/e2e/install_package.cpp)
  ostrel_test_build_options(install_package_e2e)
  target_link_libraries(install_package_e2e PRIVATE e2e_harness)
  add_dependencies(install_package_e2e packages machine_installer)
  add_test(NAME e2e.install_package COMMAND install_package_e2e --app ${OSTREL_INSTALLER}
                                            --artifacts ${E2E_ARTIFACTS})
  # The exes as built: the installed one must be one of them. The stand-in DLL is the
  # 32-bit build's, beside its exe.
  set_tests_properties(
    e2e.install_package
    PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_REQUIRED wineprefix
               ENVIRONMENT
               "OSTREL_BUILT_EXE=$<TARGET_FILE:OstrelUSBLoader>;OSTREL_BUILT_EXE_X86=${OSTREL_EXE_X86};OSTREL_MACHINE_INSTALLER=${OSTREL_MACHINE_INSTALLER};OSTREL_MACHINE_LOOKUP=${x86_build}/e2e_machine_lookup.dll")
endif()
