# Writes a help2man include file: the sections of SECTIONS, then an EXAMPLES section that is the
# "Examples:" lines of the program's --help, one per line as printed (help2man alone would fill
# them into one paragraph).
# Run with -DPROGRAM=<halvent-cli> -DSECTIONS=<file.h2m> -DOUTPUT=<file.h2m>.
execute_process(COMMAND "${PROGRAM}" --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} --help failed: ${rc}")
endif()
string(FIND "${help}" "\nExamples:\n" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${PROGRAM} --help has no Examples: section")
endif()
math(EXPR at "${at} + 11")
string(SUBSTRING "${help}" ${at} -1 examples)
string(STRIP "${examples}" examples)
# roff: a backslash is \e, a minus sign \-; the two-blank indent goes.
string(REPLACE "\\" "\\e" examples "${examples}")
string(REPLACE "-" "\\-" examples "${examples}")
string(REGEX REPLACE "\n  " "\n" examples "${examples}")
file(READ "${SECTIONS}" sections)
file(WRITE "${OUTPUT}" "${sections}\n[=EXAMPLES]\n.nf\n${examples}\n.fi\n")
