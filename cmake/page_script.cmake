# orvi_join_page_modules(OUTPUT <file> DIRECTORY <folder> MODULES <name>...)
# Joins ES modules of our own, in the order given, into one classic script
# that runs inside one function in strict mode: their
# `import { ... } from './x.js';` statements and `export { ... };` lists are
# dropped, which is all the module syntax they may use. Names must therefore
# be unique across the modules. An edit to a module configures again; the
# script is rewritten only when its text changes.
function(orvi_join_page_modules)
  cmake_parse_arguments(ARG "" "OUTPUT;DIRECTORY" "MODULES" ${ARGN})
  set(joined "(() => {\n'use strict';\n")
  foreach(name IN LISTS ARG_MODULES)
    set(module ${ARG_DIRECTORY}/${name})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${module})
    file(READ ${module} text)
    string(REGEX REPLACE "\nimport {[^}]*} from '[^']*';" "" text "\n${text}")
    string(REGEX REPLACE "\nexport {[^}]*};" "" text "${text}")
    string(APPEND joined "\n// ---- ${name}${text}")
  endforeach()
  string(APPEND joined "})();\n")
  set(previous "")
  if(EXISTS ${ARG_OUTPUT})
    file(READ ${ARG_OUTPUT} previous)
  endif()
  if(NOT previous STREQUAL joined)
    file(WRITE ${ARG_OUTPUT} "${joined}")
  endif()
endfunction()
