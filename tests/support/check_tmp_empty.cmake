# Run by ctest after every test: the tests' temporary folder must be empty, so
# no test leaves files behind in a user's temporary directory.
file(GLOB_RECURSE left LIST_DIRECTORIES true "${TMP_DIR}/*")
if(left)
  list(JOIN left "\n  " listing)
  message(FATAL_ERROR "tests left files in the temporary folder:\n  ${listing}")
endif()
