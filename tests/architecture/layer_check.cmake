# cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -DEXPECTED=fails|builds -P layer_check.cmake
# Builds TARGET; "fails" passes only when the build stops because HEADER is
# not found, "builds" only when it succeeds.
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECTED STREQUAL "builds")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build:\n${out}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "${TARGET} built: the layer can include ${HEADER}")
elseif(NOT out MATCHES "${HEADER}: No such file or directory")
  message(FATAL_ERROR "${TARGET} failed for another reason than ${HEADER}:\n${out}")
else()
  message(STATUS "${HEADER} is out of reach, as it should be")
endif()
