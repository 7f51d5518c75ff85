# The version every program of Volpane reports with --version: the project's version, and the
# git description of the tree (tag, commits since, "-dirty") when the sources are a git work
# tree, taken when the build is configured. Written as build/generated/volpane_version.h; the
# release alone as volpane_release.h.
set(VOLPANE_GIT_DESCRIBE "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} describe --tags --always --dirty
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    OUTPUT_VARIABLE VOLPANE_GIT_DESCRIBE
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  # A new commit or tag configures the build again, so the description stays current.
  foreach(git_state HEAD logs/HEAD packed-refs)
    if(EXISTS ${CMAKE_SOURCE_DIR}/.git/${git_state})
      set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                   ${CMAKE_SOURCE_DIR}/.git/${git_state})
    endif()
  endforeach()
endif()
set(VOLPANE_VERSION_TEXT ${PROJECT_VERSION})
if(VOLPANE_GIT_DESCRIBE)
  string(APPEND VOLPANE_VERSION_TEXT " (git ${VOLPANE_GIT_DESCRIBE})")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/volpane_version.h.in
               ${CMAKE_BINARY_DIR}/generated/volpane_version.h @ONLY)
# The release alone, for the data tools: their outputs are inputs of the whole build, and a
# header that changed with every commit would make them all again.
configure_file(${CMAKE_CURRENT_LIST_DIR}/volpane_release.h.in
               ${CMAKE_BINARY_DIR}/generated/volpane_release.h @ONLY)
