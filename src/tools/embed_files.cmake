# Writes OUT, a C++ source holding every file below DIR as the table
# vestige::tools::starterFiles() (path relative to DIR, bytes), for the
# `vestige new` command:   cmake -DDIR=... -DOUT=... -P embed_files.cmake
file(GLOB_RECURSE files RELATIVE ${DIR} ${DIR}/*)
list(SORT files)
set(body "// Made by src/tools/embed_files.cmake from ${DIR}: do not edit.\n")
string(APPEND body "#include \"tools/starter_files.h\"\n\nnamespace vestige::tools {\n\n")
string(APPEND body "const std::vector<StarterFile>& starterFiles() {\n    static const std::vector<StarterFile> files = {\n")
foreach(f ${files})
  file(READ ${DIR}/${f} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" bytes "${hex}")
  string(APPEND body "        {\"${f}\", std::string_view(\"${bytes}\", ${size})},\n")
endforeach()
string(APPEND body "    };\n    return files;\n}\n\n}  // namespace vestige::tools\n")
file(WRITE ${OUT}.tmp "${body}")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
