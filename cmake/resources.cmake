# orvi_add_resource_bundle(<target> NAME <name> PREFIX <prefix> ROOT <folder>)
# Compiles every file below ROOT into a GResource bundle, compressed, each under
# PREFIX followed by its path relative to ROOT. The bundle registers itself when
# the program starts.
function(orvi_add_resource_bundle target)
  cmake_parse_arguments(ARG "" "NAME;PREFIX;ROOT" "" ${ARGN})
  file(GLOB_RECURSE files CONFIGURE_DEPENDS LIST_DIRECTORIES false RELATIVE ${ARG_ROOT} ${ARG_ROOT}/*)
  list(FILTER files EXCLUDE REGEX "(^|/)(node_modules|\\.)")
  list(FILTER files EXCLUDE REGEX "README\\.md$")
  list(SORT files)
  set(xml "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gresources>\n  <gresource prefix=\"${ARG_PREFIX}\">\n")
  set(deps "")
  foreach(f IN LISTS files)
    string(APPEND xml "    <file compressed=\"true\">${f}</file>\n")
    list(APPEND deps ${ARG_ROOT}/${f})
  endforeach()
  string(APPEND xml "  </gresource>\n</gresources>\n")
  set(xml_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}.gresource.xml)
  file(CONFIGURE OUTPUT ${xml_file} CONTENT "${xml}")
  set(c_file ${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_resources.c)
  add_custom_command(OUTPUT ${c_file}
    COMMAND ${GLIB_COMPILE_RESOURCES} --sourcedir=${ARG_ROOT} --generate-source --target=${c_file}
            --c-name=orvi_${ARG_NAME} ${xml_file}
    DEPENDS ${xml_file} ${deps}
    COMMENT "Compiling ${ARG_NAME} resources")
  add_library(${target} OBJECT ${c_file})
  target_link_libraries(${target} PUBLIC PkgConfig::GIO)
endfunction()
