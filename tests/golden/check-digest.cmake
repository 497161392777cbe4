# Runs the golden-output program and compares the SHA-256 of its output with the digest kept in
# the repository, so that a change of any result between commits is seen. An intended change
# writes the new digest into golden.sha256 in the same commit (the message below gives it).
#   cmake -DGOLDEN=<program> -DOUTPUT=<file> -DEXPECTED=<golden.sha256> [-DEMULATOR=<runner>]
#         -P check-digest.cmake
# A cross build's program runs through its emulator (Wine for the Windows build).
execute_process(COMMAND ${EMULATOR} ${GOLDEN} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the golden-output program failed: ${status}")
endif()
file(SHA256 ${OUTPUT} actual)
file(STRINGS ${EXPECTED} kept REGEX "^[0-9a-f]+" LIMIT_COUNT 1)
string(REGEX MATCH "^[0-9a-f]+" kept "${kept}")
if(NOT actual STREQUAL kept)
  message(FATAL_ERROR "the golden output (${OUTPUT}) has changed: its digest is ${actual}, the "
                      "repository keeps ${kept}. If the change is intended, put the new digest "
                      "into tests/golden/golden.sha256 in the same commit.")
endif()
