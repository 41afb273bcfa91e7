# The program folder dist/ (QL_DIST_DIR), assembled by the windows build.
#
#   ql_dist_file(<file> [DEPENDS <targets>...])
#
# puts <file> (a path or a generator expression such as $<TARGET_FILE:x>)
# into dist/ on every build; DEPENDS names the targets that produce it, for
# example the custom target of a data compiler. Call it from any folder's
# CMakeLists.txt; the dist target that copies everything is made last.
function(ql_dist_file file)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  set_property(GLOBAL APPEND PROPERTY QL_DIST_FILES "${file}")
  if(ARG_DEPENDS)
    set_property(GLOBAL APPEND PROPERTY QL_DIST_DEPENDS ${ARG_DEPENDS})
  endif()
endfunction()

function(ql_add_dist_target)
  get_property(files GLOBAL PROPERTY QL_DIST_FILES)
  get_property(deps GLOBAL PROPERTY QL_DIST_DEPENDS)
  add_custom_target(dist ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QL_DIST_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${files} ${QL_DIST_DIR}
    COMMENT "Assembling the program folder ${QL_DIST_DIR}"
    VERBATIM)
  if(deps)
    add_dependencies(dist ${deps})
  endif()
endfunction()
