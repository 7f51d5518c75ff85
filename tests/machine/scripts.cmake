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
vpc_script_test(less OVERLAY ${CMAKE_CURRENT_SOURCE_DIR}/console_drive)
# host_program_test(NAME PROGRAM [script options...]): the script NAME run when the host has
# PROGRAM (tools/deps.sh installs it), with a home of its own for the program's settings.
function(host_program_test name program)
  find_program(VOLPANE_PROGRAM_${name} ${program})
  if(NOT VOLPANE_PROGRAM_${name})
    message(STATUS "${program} not found: machine.script.${name} left out")
    return()
  endif()
  vpc_script_test(${name} ${ARGN})
  set(home ${CMAKE_CURRENT_BINARY_DIR}/scripts/${name}/home)
  file(MAKE_DIRECTORY ${home})
  set_tests_properties(machine.script.${name} PROPERTIES ENVIRONMENT "HOME=${home}")
endfunction()
# Midnight Commander, ended by a click on its own key bar (the mouse as xterm reports it).
host_program_test(mc mc OVERLAY ${CMAKE_CURRENT_SOURCE_DIR}/console_drive)
# vim with no settings of the user's: typing, then a click that moves its cursor.
host_program_test(vim vim)
# A curses program of ours reading keys through keypad: it goes onto its drive as KEYS, a host
# program without extension, from an overlay folder the build makes.
find_package(Curses REQUIRED)
add_executable(curses_keys ${CMAKE_CURRENT_SOURCE_DIR}/fixtures/curses_keys.cpp)
target_include_directories(curses_keys PRIVATE ${CURSES_INCLUDE_DIRS})
target_link_libraries(curses_keys PRIVATE ${CURSES_LIBRARIES})
set(curses_overlay ${CMAKE_CURRENT_BINARY_DIR}/curses_drive)
add_custom_command(
  OUTPUT ${curses_overlay}/KEYS
  COMMAND ${CMAKE_COMMAND} -E make_directory ${curses_overlay}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:curses_keys> ${curses_overlay}/KEYS
  DEPENDS curses_keys
  COMMENT "Putting the curses key reader on its drive"
  VERBATIM)
add_custom_target(curses_drive ALL DEPENDS ${curses_overlay}/KEYS)
vpc_script_test(curses_keys OVERLAY ${curses_overlay})
