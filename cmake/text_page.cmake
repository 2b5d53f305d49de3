# Renders a manual page as plain text with CR LF line ends, for readers on Windows:
#
#     cmake -DGROFF=... -DPAGE=plover.1 -DOUTPUT=plover.txt -P cmake/text_page.cmake
#
# No bold, underline or colour sequences and no hyphenation, so that quoted texts stay whole; the
# register W set to 1 gives the examples in the forms of cmd.exe.
execute_process(
  COMMAND ${GROFF} -t -man -Tascii -P-c -P-b -P-u -rHY=0 -rW1 ${PAGE}
  OUTPUT_VARIABLE text
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "groff could not render ${PAGE}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
