# What `cmake --install` puts under the prefix, and the Debian package CPack makes of it:
#   bin/vpc                        the virtual PC
#   libexec/volpane/               the programs it copies onto the PC's C: drive, and ddrive/,
#                                  the demo PC's D: drive
#   share/volpane/data, demo       the fonts, icon libraries, desktop files and demo sources
#   share/man/man1/vpc.1.gz        the manual page, made from vpc --help
#   share/applications, icons      the host's menu entry "Volpane PC" and its icon
#   share/doc/volpane              the copyright file and the changelog (packaging/)
# An installed vpc finds these beside its own executable (machine/system_paths.cpp).
set(volpane_libexec_dir libexec/volpane)
set(volpane_share_dir share/volpane)

install(TARGETS vpc DESTINATION bin)
install(TARGETS command DESTINATION ${volpane_libexec_dir})
get_property(volpane_system_files GLOBAL PROPERTY vpc_system_file_list)
while(volpane_system_files)
  list(POP_FRONT volpane_system_files dos_name target)
  if(TARGET ${target})
    install(TARGETS ${target} DESTINATION ${volpane_libexec_dir})
  endif()
endwhile()
if(TARGET ddrive)
  install(DIRECTORY ${VOLPANE_DDRIVE_DIR}/ DESTINATION ${volpane_libexec_dir}/ddrive
          USE_SOURCE_PERMISSIONS)
  # The D: drive's programs are copies of the build's, not targets: a stripping install (the
  # package's) strips them as it strips the targets.
  if(CMAKE_STRIP)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        file(GLOB_RECURSE volpane_ddrive_files
             \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${volpane_libexec_dir}/ddrive/*\")
        foreach(f \${volpane_ddrive_files})
          file(READ \${f} volpane_magic LIMIT 4 HEX)
          if(volpane_magic STREQUAL \"7f454c46\")
            execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-unneeded \${f})
          endif()
        endforeach()
      endif()")
  endif()
endif()

# The data files, as the machine names them (machine/demo_drive.cpp).
set(volpane_data_files helvbld.fnt tiny.fnt msdos.fnt VL9.ICN FOLDERS.ICN VL9TMP.ICN APPS.INF
    BROWSE.APP MAIN.GRP GF1.GRP SETUP.CFG)
list(TRANSFORM volpane_data_files PREPEND ${VOLPANE_DATA_DIR}/)
install(FILES ${volpane_data_files} DESTINATION ${volpane_share_dir}/data)
install(FILES ${VOLPANE_DEMO_DIR}/AUTOEXEC.BAT ${VOLPANE_DEMO_DIR}/ARGS.BAT
              ${VOLPANE_DEMO_DIR}/DROP.BAT ${VOLPANE_DEMO_DIR}/README.TXT
        DESTINATION ${volpane_share_dir}/demo)

# The manual page vpc(1), from the text of vpc --help, made whenever vpc is.
set(volpane_man_page ${CMAKE_BINARY_DIR}/man/vpc.1.gz)
add_custom_command(
  OUTPUT ${volpane_man_page}
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vpc> -DNAME=vpc "-DSUMMARY=the Volpane PC"
          -DOUT=${volpane_man_page} -P ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  DEPENDS vpc ${CMAKE_SOURCE_DIR}/cmake/man_page.cmake
  COMMENT "Writing the manual page vpc(1)"
  VERBATIM)
add_custom_target(manpage ALL DEPENDS ${volpane_man_page})
install(FILES ${volpane_man_page} DESTINATION share/man/man1)

# The host's menu entry and its icon.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/volpane.desktop DESTINATION share/applications)
foreach(size ${VOLPANE_HOST_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/data/hosticons/${size}x${size}/volpane.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps)
endforeach()

# The copyright file and the changelog, compressed as Debian wants it (no name or time stamp in
# the gzip header, so the same text gives the same bytes).
set(volpane_changelog ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog volpane_changelog_top LIMIT_COUNT 1)
if(NOT volpane_changelog_top MATCHES "^volpane \\(${PROJECT_VERSION}\\) ")
  message(WARNING "packaging/changelog does not begin with version ${PROJECT_VERSION}")
endif()
find_program(VOLPANE_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT ${volpane_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
  COMMAND sh -c "\"$1\" -9nc \"$2\" >\"$3\"" sh ${VOLPANE_GZIP}
          ${CMAKE_SOURCE_DIR}/packaging/changelog ${volpane_changelog}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the package's changelog"
  VERBATIM)
add_custom_target(changelog ALL DEPENDS ${volpane_changelog})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${volpane_changelog}
        DESTINATION share/doc/volpane)

# The Debian package: `cmake --build build --target package` (README.md).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME volpane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "The Volpane developers <volpane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "virtual DOS PC with the Volpane desktop shell")
set(CPACK_PACKAGE_DESCRIPTION
    "Volpane is a 640x480, 16-colour, mouse-driven desktop shell for a DOS PC,\nrun on a virtual PC of its own (vpc).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION otherosfs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link (SDL2, libvterm, libpng) found by dpkg-shlibdeps (dpkg-dev);
# without it, the same libraries declared by hand.
find_program(VOLPANE_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(VOLPANE_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libc6, libstdc++6, libgcc-s1, libpng16-16, libsdl2-2.0-0, libvterm0")
endif()
# The package carries the programs without their debugging symbols.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, hicolor-icon-theme")
include(CPack)
