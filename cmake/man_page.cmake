# Writes a program's manual page from its own --help and --version, so that the page and the
# usage are one text: cmake -DPROGRAM=EXE -DNAME=vpc -DSUMMARY=TEXT -DOUT=vpc.1.gz -P man_page.cmake
foreach(var PROGRAM NAME SUMMARY OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "man_page.cmake needs -D${var}=...")
  endif()
endforeach()
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE help_rc)
execute_process(COMMAND ${PROGRAM} --version OUTPUT_VARIABLE version RESULT_VARIABLE version_rc
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT help_rc EQUAL 0 OR NOT version_rc EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help or --version failed")
endif()
string(REGEX REPLACE "^[^ ]+ \\(Volpane\\) " "" version "${version}")

# roff: a backslash is \e, a minus sign \-, and a line must not start with a control character.
string(REPLACE "\\" "\\e" help "${help}")
string(REPLACE "-" "\\-" help "${help}")
string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" help "${help}")
string(TOUPPER ${NAME} title)
set(page ".TH ${title} 1 \"\" \"Volpane ${version}\" \"User Commands\"
.SH NAME
${NAME} \\- ${SUMMARY}
.SH DESCRIPTION
.nf
${help}.fi
.SH VERSION
${version}
")
get_filename_component(out_dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${out_dir})
string(REGEX REPLACE "\\.gz$" "" plain ${OUT})
file(WRITE ${plain} "${page}")
# Debian keeps manual pages compressed; -n leaves the time out, so builds compare equal.
execute_process(COMMAND gzip -9nf ${plain} RESULT_VARIABLE gzip_rc)
if(NOT gzip_rc EQUAL 0)
  message(FATAL_ERROR "cannot compress ${plain}")
endif()
