# Runs `vestige types --markdown` (VESTIGE): writes it to OUT, or compares it
# with the committed document COMMITTED and fails, saying how to regenerate it,
# when they differ.
execute_process(COMMAND ${VESTIGE} types --markdown
  OUTPUT_VARIABLE generated ERROR_VARIABLE errors RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vestige types --markdown failed (${rc}):\n${errors}")
endif()
if(DEFINED OUT)
  file(WRITE ${OUT} "${generated}")
  return()
endif()
file(READ ${COMMITTED} committed)
if(NOT committed STREQUAL generated)
  message(FATAL_ERROR "${COMMITTED} is not the output of `vestige types --markdown`: "
                      "a type, field, operation or tour command changed. Regenerate it with "
                      "scripts/components-doc (it builds the components_doc target and copies "
                      "docs/components.md from the build folder), and commit it.")
endif()
