# Run by ctest before every test: a fresh, empty temporary folder for the tests.
file(REMOVE_RECURSE "${TMP_DIR}")
file(MAKE_DIRECTORY "${TMP_DIR}")
