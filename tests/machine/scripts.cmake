# End-to-end tests of the machine: each script runs through vpc --headless on a fresh drive of
# its own (run_script.cmake), one of them compared with a reference picture in tests/golden/.
# The unit tests read the files the build puts on the drive; vpc's build makes them all.
add_dependencies(test_machine vpc)

add_executable(golden_compare ${CMAKE_CURRENT_SOURCE_DIR}/tools/golden_compare.cpp)
target_link_libraries(golden_compare PRIVATE testsupport)

# vpc_script_test(NAME [EXIT N] [STDERR REGEX] [SNAP S GOLDEN G] [ARGS vpc options...])
function(vpc_script_test name)
  cmake_parse_arguments(arg "" "EXIT;STDERR;SNAP;GOLDEN" "ARGS" ${ARGN})
  set(args -DVPC=$<TARGET_FILE:vpc> -DSCRIPT=${CMAKE_CURRENT_SOURCE_DIR}/${name}.vps
           -DWORK=${CMAKE_CURRENT_BINARY_DIR}/scripts/${name})
  if(DEFINED arg_EXIT)
    list(APPEND args -DEXPECT_EXIT=${arg_EXIT})
  endif()
  if(DEFINED arg_STDERR)
    list(APPEND args "-DEXPECT_STDERR=${arg_STDERR}")
  endif()
  if(DEFINED arg_GOLDEN)
    list(APPEND args -DCOMPARER=$<TARGET_FILE:golden_compare> -DSNAP=${arg_SNAP}
                     -DGOLDEN=${arg_GOLDEN})
  endif()
  if(DEFINED arg_ARGS)
    string(REPLACE ";" "|" vpc_args "${arg_ARGS}") # a list does not survive add_test
    list(APPEND args "-DVPC_ARGS=${vpc_args}")
  endif()
  add_test(NAME machine.script.${name}
           COMMAND ${CMAKE_COMMAND} ${args} -P ${CMAKE_CURRENT_SOURCE_DIR}/run_script.cmake)
  set_tests_properties(machine.script.${name} PROPERTIES TIMEOUT 90)
endfunction()

vpc_script_test(boot SNAP boot GOLDEN vpc_boot)
vpc_script_test(hello)
vpc_script_test(loop)
vpc_script_test(fullscr)
vpc_script_test(reset)
vpc_script_test(mem ARGS --mem 256)
vpc_script_test(fail EXIT 1 STDERR "vpc: script 3: the text did not come within 0.5 s")
