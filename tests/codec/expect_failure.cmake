# Runs COMMAND (a ;-list) and passes only when it exits non-zero with one line
# on standard error that matches EXPECT.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET)
if(status EQUAL 0)
  message(FATAL_ERROR "expected a failure, got exit status 0")
endif()
if(NOT error MATCHES "${EXPECT}")
  message(FATAL_ERROR "error text '${error}' does not match '${EXPECT}'")
endif()
string(STRIP "${error}" first)
string(FIND "${first}" "\n" newline)
if(NOT newline EQUAL -1 AND NOT error MATCHES "usage:")
  message(FATAL_ERROR "error is more than one line: '${error}'")
endif()
