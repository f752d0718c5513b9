# The MSI packages (packaging/ostrel.wxs), built with Debian's wixl: one of the 64-bit
# program and, when the build is given the 32-bit exe (OSTREL_EXE_X86, as for the
# installer), one of the 32-bit program for 32-bit Windows; and the end-to-end test that
# installs, upgrades and removes each with Wine's msiexec. Without wixl there is no MSI
# and no such test.
find_program(OSTREL_WIXL wixl)
if(NOT OSTREL_WIXL OR NOT TARGET OstrelUSBLoader OR NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  return()
endif()

# One MSI of version VERSION for ARCH (x64 or x86) with the exe EXE into OUT. Its product
# code follows from the version (and the processor, for x86), so each release has its own
# and a rebuild of a release has the same one. The components of the two packages are
# others (their files are in other folders). Windows Installer compares versions by their
# first three fields: the next patch release bounds the older ones an install replaces.
function(ostrel_add_msi target out version arch exe)
  if(arch STREQUAL "x64")
    string(UUID product_code NAMESPACE ${OSTREL_MSI_UPGRADE_CODE} NAME "OstrelUSBLoader ${version}" TYPE SHA1 UPPER)
    set(folder_options -D ProgramFiles=ProgramFiles64Folder -D Win64=yes
                       -D ProgramComponent=3F2A9C1E-7B4D-4E8A-A6C5-1D9E0B2F7A31
                       -D ShortcutComponent=9B7E4C2D-1A3F-4D6B-8E5C-2F0A7D9B3C18)
  else()
    string(UUID product_code NAMESPACE ${OSTREL_MSI_UPGRADE_CODE} NAME "OstrelUSBLoader ${version} ${arch}" TYPE SHA1
                UPPER)
    set(folder_options -D ProgramFiles=ProgramFilesFolder -D Win64=no
                       -D ProgramComponent=7D4B2E91-5C3A-4F6E-B8D1-0A9C2E7F4B53
                       -D ShortcutComponent=A2E85F17-9D4C-4B3A-8F6E-1C7B0D5E9A24)
  endif()
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ "${version}")
  math(EXPR next_patch "${CMAKE_MATCH_3} + 1")
  set(next "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${next_patch}")
  set(wxs ${CMAKE_SOURCE_DIR}/packaging/ostrel.wxs)
  set(icon ${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico)
  get_filename_component(folder ${out} DIRECTORY)
  # wixl takes the files it packs by paths relative to where it runs.
  set(stage ${CMAKE_BINARY_DIR}/msi-stage-${version}-${arch})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder} ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${exe} ${stage}/OstrelUSBLoader.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${icon} ${stage}/ostrel.ico
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${OSTREL_WIXL} -a ${arch} ${folder_options} -D Version=${version}
            -D NextVersion=${next} -D ProductCode=${product_code} -D UpgradeCode=${OSTREL_MSI_UPGRADE_CODE}
            -D Exe=OstrelUSBLoader.exe -D Icon=ostrel.ico -o ${out} ${wxs}
    DEPENDS OstrelUSBLoader ${exe} ${wxs} ${icon}
    COMMENT "Packaging: MSI ${version} ${arch}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

set(OSTREL_MSI ${CMAKE_BINARY_DIR}/dist/OstrelUSBLoader-${PROJECT_VERSION}-x64.msi)
ostrel_add_msi(msi_package ${OSTREL_MSI} ${PROJECT_VERSION} x64 $<TARGET_FILE:OstrelUSBLoader>)
set(OSTREL_MSI_X86 "")
if(OSTREL_EXE_X86)
  set(OSTREL_MSI_X86 ${CMAKE_BINARY_DIR}/dist/OstrelUSBLoader-${PROJECT_VERSION}-x86.msi)
  ostrel_add_msi(msi_package_x86 ${OSTREL_MSI_X86} ${PROJECT_VERSION} x86 ${OSTREL_EXE_X86})
  add_dependencies(msi_package msi_package_x86)
endif()

if(BUILD_TESTING AND TARGET e2e_harness)
  # An older release to upgrade from: the same program as version 0.0.1.
  set(OSTREL_OLDER_MSI ${CMAKE_BINARY_DIR}/msi-test/OstrelUSBLoader-0.0.1-x64.msi)
  ostrel_add_msi(msi_package_older ${OSTREL_OLDER_MSI} 0.0.1 x64 $<TARGET_FILE:OstrelUSBLoader>)
  set(OSTREL_OLDER_MSI_X86 "")
  if(OSTREL_EXE_X86)
    set(OSTREL_OLDER_MSI_X86 ${CMAKE_BINARY_DIR}/msi-test/OstrelUSBLoader-0.0.1-x86.msi)
    ostrel_add_msi(msi_package_older_x86 ${OSTREL_OLDER_MSI_X86} 0.0.1 x86 ${OSTREL_EXE_X86})
    add_dependencies(msi_package_older msi_package_older_x86)
  endif()

  add_executable(install_msi_e2e ${CMAKE_SOURCE_DIR}/tests/e2e/install_msi.cpp)
  ostrel_test_build_options(install_msi_e2e)
  target_link_libraries(install_msi_e2e PRIVATE e2e_harness msi ole32 uuid)
  add_dependencies(install_msi_e2e msi_package msi_package_older)
  add_test(NAME e2e.install_msi COMMAND install_msi_e2e --app ${OSTREL_MSI} --artifacts ${E2E_ARTIFACTS})
  set_tests_properties(
    e2e.install_msi
    PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_REQUIRED wineprefix
               ENVIRONMENT
               "OSTREL_BUILT_EXE=$<TARGET_FILE:OstrelUSBLoader>;OSTREL_OLDER_MSI=${OSTREL_OLDER_MSI};OSTREL_MSI_X86=${OSTREL_MSI_X86};OSTREL_OLDER_MSI_X86=${OSTREL_OLDER_MSI_X86};OSTREL_BUILT_EXE_X86=${OSTREL_EXE_X86};OSTREL_ICON=${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico;OSTREL_VERSION=${PROJECT_VERSION};OSTREL_UPGRADE_CODE={${OSTREL_MSI_UPGRADE_CODE}}")
endif()
