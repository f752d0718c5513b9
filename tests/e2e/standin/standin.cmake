# The execution test's helper programs, built beside the program under test: a stand-in
# for the served program that records its command line, and a program that holds a
# file open as an editor would.
foreach(helper served_standin file_holder)
  add_executable(e2e_${helper} WIN32 ${CMAKE_CURRENT_LIST_DIR}/win32/${helper}.cpp)
  target_include_directories(e2e_${helper} PRIVATE ${CMAKE_SOURCE_DIR})
  target_compile_definitions(e2e_${helper} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
  target_link_libraries(e2e_${helper} PRIVATE shell32)
  if(NOT MSVC)
    target_link_options(e2e_${helper} PRIVATE -municode)
  endif()
  if(TARGET execute_e2e)
    add_dependencies(execute_e2e e2e_${helper})
  endif()
endforeach()
