# The program's page resources, listed by the folder that owns each page and
# written by html/browser into one table (html_pages), so every page reaches
# every resource by its res: address.
#
# add_page_resources([DIR <folder of the files>] [IDS <header>] [AFTER <targets>]
#                    ENTRIES "<type>|<name>|<MIME type>|<file>" ...)
#   <type>  "#23" (pages, scripts, style sheets), "PNG", "GIF"…
#   <name>  "#N", a picture's name ("IDP_…"), or the name of a constant of
#           the folder's IDS header ("kPage"), whose number the resource
#           takes: the number is written once, where the dialog reads it.
#   <file>  relative to DIR (default: the folder's "resources"), or absolute.
#   AFTER   targets that write a listed file before the table is made.
# One resource per type and name: a second row fails the configure step, as
# it would silently hide the first.

# The table html_pages compiles (the deferred call runs in the top-level
# folder, so the path is the build tree's own).
set(TAX_PAGE_RESOURCE_TABLE ${PROJECT_BINARY_DIR}/html/browser/ProgramResourceTable.cpp)
set_property(GLOBAL PROPERTY TAX_PAGE_RESOURCES "")
set_property(GLOBAL PROPERTY TAX_PAGE_RESOURCE_NAMES "")
set_property(GLOBAL PROPERTY TAX_PAGE_RESOURCE_AFTER "")

function(add_page_resources)
  cmake_parse_arguments(ARG "" "DIR;IDS" "AFTER;ENTRIES" ${ARGN})
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "add_page_resources: unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_ENTRIES)
    message(FATAL_ERROR "add_page_resources: ENTRIES is required")
  endif()
  set(dir ${CMAKE_CURRENT_SOURCE_DIR}/resources)
  if(ARG_DIR)
    cmake_path(ABSOLUTE_PATH ARG_DIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE dir)
  endif()
  # The IDS header's constants: "inline constexpr int kName = N;".
  set(ids "")
  if(ARG_IDS)
    cmake_path(ABSOLUTE_PATH ARG_IDS BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE header)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
    file(STRINGS ${header} lines REGEX "constexpr int k[A-Za-z0-9_]+ = [0-9]+;")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "(k[A-Za-z0-9_]+) = ([0-9]+);" _ "${line}")
      set(id_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
    endforeach()
  endif()
  get_property(names GLOBAL PROPERTY TAX_PAGE_RESOURCE_NAMES)
  foreach(entry IN LISTS ARG_ENTRIES)
    string(REPLACE "|" ";" fields "${entry}")
    list(LENGTH fields count)
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "add_page_resources: \"${entry}\" is not type|name|MIME type|file")
    endif()
    list(GET fields 0 type)
    list(GET fields 1 name)
    list(GET fields 2 mime)
    list(GET fields 3 file)
    if(name MATCHES "^k[A-Za-z0-9_]+$")
      if(NOT DEFINED id_${name})
        message(FATAL_ERROR "add_page_resources: ${name} is not a resource number of ${ARG_IDS}")
      endif()
      set(name "#${id_${name}}")
    endif()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${dir} NORMALIZE)
    if("${type}|${name}" IN_LIST names)
      message(FATAL_ERROR "Page resource ${type}|${name} is listed twice (${CMAKE_CURRENT_SOURCE_DIR})")
    endif()
    list(APPEND names "${type}|${name}")
    set_property(GLOBAL APPEND PROPERTY TAX_PAGE_RESOURCES "${type}|${name}|${mime}|${file}")
  endforeach()
  set_property(GLOBAL PROPERTY TAX_PAGE_RESOURCE_NAMES "${names}")
  if(ARG_AFTER)
    set_property(GLOBAL APPEND PROPERTY TAX_PAGE_RESOURCE_AFTER ${ARG_AFTER})
  endif()
endfunction()

# Run once every folder has listed its pages (deferred to the end of the
# top-level folder): the rule that writes the table, before html_pages.
function(tax_write_page_resource_table)
  set(table ${PROJECT_BINARY_DIR}/html/browser/ProgramResourceTable.cpp)
  set(script ${PROJECT_SOURCE_DIR}/cmake/EmbedPageResources.cmake)
  get_property(entries GLOBAL PROPERTY TAX_PAGE_RESOURCES)
  get_property(after GLOBAL PROPERTY TAX_PAGE_RESOURCE_AFTER)
  set(files ${entries})
  list(TRANSFORM files REPLACE "^[^|]*\\|[^|]*\\|[^|]*\\|" "")
  list(JOIN entries "^" joined)
  add_custom_command(
    OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} "-DOUTPUT=${table}" "-DENTRIES=${joined}" -P ${script}
    DEPENDS ${files} ${script}
    COMMENT "Page resource table"
    VERBATIM)
  add_custom_target(html_page_resource_table DEPENDS ${table})
  if(after)
    add_dependencies(html_page_resource_table ${after})
  endif()
  add_dependencies(html_pages html_page_resource_table)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tax_write_page_resource_table)
