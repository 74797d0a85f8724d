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
  # Each call on a target needs a resource name of its own: a second call under
  # the same name would replace the first call's generated file and lose its ids.
  get_property(calls TARGET ${target} PROPERTY QV_RCDATA_CALLS)
  if(NOT calls)
    set(calls 0)
  endif()
  math(EXPR calls "${calls} + 1")
  set_property(TARGET ${target} PROPERTY QV_RCDATA_CALLS ${calls})
  set(name "${target}_rcdata")
  if(calls GREATER 1)
    set(name "${target}_rcdata${calls}")
  endif()
  qt_add_resources(${target} "${name}"
    PREFIX "/rcdata"
    BASE ${ARG_BASE}
    FILES ${files})
endfunction()
