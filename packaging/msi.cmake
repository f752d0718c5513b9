# The MSI package (packaging/ostrel.wxs), built from the 64-bit program with Debian's wixl;
# and the end-to-end test that installs, upgrades and removes it with Wine's msiexec.
# Without wixl there is no MSI and no such test.
find_program(OSTREL_WIXL wixl)
if(NOT OSTREL_WIXL OR NOT TARGET OstrelUSBLoader OR NOT CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
  return()
endif()

# The same for every release, for ever: how Windows knows a newer release of this program.
set(OSTREL_MSI_UPGRADE_CODE 6C1D2E8A-3B4F-4A7C-9E21-5D0B7F3A8C64)

# One MSI of version VERSION into OUT. Its product code follows from the version, so each
# release has its own and a rebuild of a release has the same one. Windows Installer
# compares versions by their first three fields: the next patch release bounds the older
# ones an install replaces.
function(ostrel_add_msi target out version)
  string(UUID product_code NAMESPACE ${OSTREL_MSI_UPGRADE_CODE} NAME "OstrelUSBLoader ${version}" TYPE SHA1 UPPER)
  string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)" _ "${version}")
  math(EXPR next_patch "${CMAKE_MATCH_3} + 1")
  set(next "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${next_patch}")
  set(wxs ${CMAKE_SOURCE_DIR}/packaging/ostrel.wxs)
  set(icon ${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico)
  get_filename_component(folder ${out} DIRECTORY)
  # wixl takes the files it packs by paths relative to where it runs.
  set(stage ${CMAKE_BINARY_DIR}/msi-stage-${version})
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder} ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:OstrelUSBLoader> ${stage}/OstrelUSBLoader.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${icon} ${stage}/ostrel.ico
    COMMAND ${CMAKE_COMMAND} -E chdir ${stage} ${OSTREL_WIXL} -a x64 -D Version=${version} -D NextVersion=${next} -D ProductCode=${product_code}
            -D UpgradeCode=${OSTREL_MSI_UPGRADE_CODE} -D Exe=OstrelUSBLoader.exe -D Icon=ostrel.ico -o ${out} ${wxs}
    DEPENDS OstrelUSBLoader ${wxs} ${icon}
    COMMENT "Packaging: MSI ${version}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${out})
endfunction()

set(OSTREL_MSI ${CMAKE_BINARY_DIR}/dist/OstrelUSBLoader-${PROJECT_VERSION}-x64.msi)
ostrel_add_msi(msi_package ${OSTREL_MSI} ${PROJECT_VERSION})

if(BUILD_TESTING AND TARGET e2e_harness)
  # An older release to upgrade from: the same program as version 0.0.1.
  set(OSTREL_OLDER_MSI ${CMAKE_BINARY_DIR}/msi-test/OstrelUSBLoader-0.0.1-x64.msi)
  ostrel_add_msi(msi_package_older ${OSTREL_OLDER_MSI} 0.0.1)

  add_executable(install_msi_e2e ${CMAKE_SOURCE_DIR}/tests/e2e/install_msi.cpp)
  ostrel_test_build_options(install_msi_e2e)
  target_link_libraries(install_msi_e2e PRIVATE e2e_harness msi ole32 uuid)
  add_dependencies(install_msi_e2e msi_package msi_package_older)
  add_test(NAME e2e.install_msi COMMAND install_msi_e2e --app ${OSTREL_MSI} --artifacts ${E2E_ARTIFACTS})
  set_tests_properties(
    e2e.install_msi
    PROPERTIES LABELS e2e TIMEOUT 300 FIXTURES_REQUIRED wineprefix
               ENVIRONMENT
               "OSTREL_BUILT_EXE=$<TARGET_FILE:OstrelUSBLoader>;OSTREL_OLDER_MSI=${OSTREL_OLDER_MSI};OSTREL_ICON=${CMAKE_SOURCE_DIR}/resources/icon/ostrel.ico;OSTREL_VERSION=${PROJECT_VERSION};OSTREL_UPGRADE_CODE={${OSTREL_MSI_UPGRADE_CODE}}")
endif()
