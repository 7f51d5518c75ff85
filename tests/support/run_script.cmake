# Runs one script through vpc on a fresh drive, then checks its exit status, what it said on
# standard error and, when asked, one snapshot against its reference picture.
#   -DVPC=... -DSCRIPT=... -DWORK=<folder of this test's drive and snapshots>
#   [-DEXPECT_EXIT=N] [-DEXPECT_STDERR=REGEX] [-DCOMPARER=... -DSNAP=NAME -DGOLDEN=NAME]
#   [-DVPC_ARGS=more|options]  (options separated by "|") [-DOVERLAY=<folder copied onto the drive>]
if(NOT DEFINED EXPECT_EXIT)
  set(EXPECT_EXIT 0)
endif()
string(REPLACE "|" ";" VPC_ARGS "${VPC_ARGS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/c ${WORK}/snaps)
if(DEFINED OVERLAY)
  file(COPY ${OVERLAY}/ DESTINATION ${WORK}/c)
endif()
execute_process(
  COMMAND ${VPC} --headless --script ${SCRIPT} --fresh --drive C=${WORK}/c --snap-dir ${WORK}/snaps
          ${VPC_ARGS}
  RESULT_VARIABLE status
  ERROR_VARIABLE err
  TIMEOUT 60)
message(STATUS "vpc ended with ${status}")
if(err)
  message(STATUS "vpc said: ${err}")
endif()
if(NOT status STREQUAL "${EXPECT_EXIT}")
  message(FATAL_ERROR "vpc ended with ${status}, expected ${EXPECT_EXIT}")
endif()
if(DEFINED EXPECT_STDERR AND NOT err MATCHES "${EXPECT_STDERR}")
  message(FATAL_ERROR "vpc's standard error does not match ${EXPECT_STDERR}")
endif()
if(DEFINED COMPARER)
  execute_process(COMMAND ${COMPARER} ${GOLDEN} ${WORK}/snaps/${SNAP}.png RESULT_VARIABLE cmp)
  if(NOT cmp EQUAL 0)
    message(FATAL_ERROR "the snapshot ${SNAP} differs from its reference ${GOLDEN}")
  endif()
endif()
