# Scripts replayed through vpc --headless on a fresh drive of their own, for the layers' end-to-
# end tests (tests/machine, tests/shell).
set(VPC_RUN_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/run_script.cmake)

# vpc_script_test(NAME [EXIT N] [STDERR REGEX] [SNAP S GOLDEN G] [FIXTURE F] [LAYER L]
#                 [SCRIPT FILE] [OVERLAY DIR] [ARGS vpc options...])
# runs NAME.vps of the calling folder (or FILE) as the test <layer>.script.NAME, <layer> being
# L or the folder's name. Its drive stays in <binary folder>/scripts/NAME/c and its snapshots in
# .../snaps; FIXTURE makes the run a CTest fixture that tests inspecting them require. OVERLAY
# is a host folder whose contents are copied onto the fresh drive before the boot (the demo
# drive's own files are then laid over it).
function(vpc_script_test name)
  cmake_parse_arguments(arg "" "EXIT;STDERR;SNAP;GOLDEN;FIXTURE;LAYER;SCRIPT;OVERLAY" "ARGS" ${ARGN})
  get_filename_component(layer ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  if(DEFINED arg_LAYER)
    set(layer ${arg_LAYER})
  endif()
  set(script ${CMAKE_CURRENT_SOURCE_DIR}/${name}.vps)
  if(DEFINED arg_SCRIPT)
    set(script ${arg_SCRIPT})
  endif()
  set(args -DVPC=$<TARGET_FILE:vpc> -DSCRIPT=${script}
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
  if(DEFINED arg_OVERLAY)
    list(APPEND args -DOVERLAY=${arg_OVERLAY})
  endif()
  if(DEFINED arg_ARGS)
    string(REPLACE ";" "|" vpc_args "${arg_ARGS}") # a list does not survive add_test
    list(APPEND args "-DVPC_ARGS=${vpc_args}")
  endif()
  add_test(NAME ${layer}.script.${name}
           COMMAND ${CMAKE_COMMAND} ${args} -P ${VPC_RUN_SCRIPT})
  set_tests_properties(${layer}.script.${name} PROPERTIES TIMEOUT 90)
  if(DEFINED arg_FIXTURE)
    set_tests_properties(${layer}.script.${name} PROPERTIES FIXTURES_SETUP ${arg_FIXTURE})
  endif()
endfunction()
