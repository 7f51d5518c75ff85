# End-to-end tests of the machine: each script runs through vpc --headless on a fresh drive of
# its own (tests/support/vpc_script.cmake), one of them compared with a reference picture in
# tests/golden/.
# The unit tests read the files the build puts on the drive; vpc's build makes them all.
add_dependencies(test_machine vpc)

add_executable(golden_compare ${CMAKE_CURRENT_SOURCE_DIR}/tools/golden_compare.cpp)
target_link_libraries(golden_compare PRIVATE testsupport)

vpc_script_test(boot SNAP boot GOLDEN vpc_boot)
vpc_script_test(hello)
vpc_script_test(loop)
vpc_script_test(fullscr)
vpc_script_test(reset)
vpc_script_test(mem ARGS --mem 256)
# The headless tour of ./run, so that the front door's other half keeps working.
vpc_script_test(tour SCRIPT ${PROJECT_SOURCE_DIR}/data/demo/tour.vps)
vpc_script_test(fail EXIT 1 STDERR "vpc: script 3: the text did not come within 0.5 s")
# Real programs on the console, their keys encoded with the terminal's modes.
vpc_script_test(dialog OVERLAY ${CMAKE_CURRENT_SOURCE_DIR}/console_drive)
