# cmake -DOUT=file.cpp -DNAME=symbol -DFILES="a;b" -P embed.cmake
# Writes a C++ source that holds each file's bytes, so the stage page's assets stay ordinary files
# in the repository and still go into the program.
set(body "// Generated at build time; do not edit.\n#include <string_view>\n\n")
set(index 0)
set(views "")
foreach(f ${FILES})
  file(READ "${f}" hex HEX)
  string(LENGTH "${hex}" len)
  math(EXPR bytes "${len} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  # Bytes, not chars: a UTF-8 text's bytes above 0x7f would narrow.
  string(APPEND body "static const unsigned char k${NAME}${index}[] = {${hex} 0};\n")
  list(APPEND views "std::string_view(reinterpret_cast<const char*>(k${NAME}${index}), ${bytes})")
  math(EXPR index "${index} + 1")
endforeach()
list(JOIN views ",\n    " joined)
string(APPEND body "\nextern const std::string_view ${NAME}[] = {\n    ${joined}};\n")
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
