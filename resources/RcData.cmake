# qv_add_rcdata(<target> FILES <id>...  [BASE <dir>]): compiles files named by
# their resource id (as they lie in BASE) into the target's Qt resources under
# ":/rcdata/<id>", where C_Image::LoadResource finds them.
function(qv_add_rcdata target)
  cmake_parse_arguments(ARG "" "BASE" "FILES" ${ARGN})
  if(NOT ARG_BASE)
    set(ARG_BASE ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(files "")
  foreach(id ${ARG_FILES})
    list(APPEND files ${ARG_BASE}/${id})
  endforeach()
  qt_add_resources(${target} "${target}_rcdata"
    PREFIX "/rcdata"
    BASE ${ARG_BASE}
    FILES ${files})
endfunction()
