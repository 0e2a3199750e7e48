# The catalogs of the page's sentences, one file per language (report/lang/CODE.json), as one
# JSON object by language code: a language is added by adding its file. Included for
# ctrans_catalogs(); run as a script it puts that object into a page at its marker, or writes it:
#   cmake -DIN=page.html -DOUT=page.html -DLANGDIR=report/lang -P langs.cmake
#   cmake -DOUT=catalogs.json -DLANGDIR=report/lang -P langs.cmake
cmake_policy(VERSION 3.20)

# VAR := {"en": {...}, "ru": {...}}; every '<' written as \u003c so no text can end a script element.
function(ctrans_catalogs var langdir)
  file(GLOB files ${langdir}/*.json)
  list(SORT files)
  set(joined "")
  foreach(f ${files})
    get_filename_component(code ${f} NAME_WE)
    file(READ ${f} text)
    string(JSON type ERROR_VARIABLE bad TYPE "${text}")
    if(bad OR NOT type STREQUAL "OBJECT")
      message(FATAL_ERROR "${f}: not a JSON object (${bad})")
    endif()
    string(STRIP "${text}" text)
    string(REPLACE "<" "\\u003c" text "${text}")
    # Texts hold ';', so no CMake list: the object is built as one string.
    if(NOT joined STREQUAL "")
      string(APPEND joined ",\n")
    endif()
    string(APPEND joined "\"${code}\": ${text}")
  endforeach()
  set(${var} "{${joined}}" PARENT_SCOPE)
endfunction()

# PAGEVAR := PAGEVAR with the catalogs at its one marker /*@LANG@*/.
function(ctrans_put_catalogs pagevar langdir)
  string(FIND "${${pagevar}}" "/*@LANG@*/" at)
  if(at LESS 0)
    message(FATAL_ERROR "the page has no marker for the catalogs")
  endif()
  ctrans_catalogs(json ${langdir})
  string(REPLACE "/*@LANG@*/" "${json}" out "${${pagevar}}")
  set(${pagevar} "${out}" PARENT_SCOPE)
endfunction()

# Without IN, the script writes the object alone to OUT (for the program's own texts).
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE AND DEFINED OUT)
  if(DEFINED IN)
    file(READ ${IN} page)
    ctrans_put_catalogs(page ${LANGDIR})
  else()
    ctrans_catalogs(page ${LANGDIR})
  endif()
  file(WRITE ${OUT}.tmp "${page}")
  file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
endif()
