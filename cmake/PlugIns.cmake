# Plug-in files for the filter host's tests.
#
# qv_native_plugin(<target> <source.c> OUTPUT_DIR <dir>)
#   Builds a C source as an ELF shared object named exactly <target>.8bf (no
#   "lib" prefix) in <dir>, with the repository root on the include path (so it
#   includes "effects/plugins/PlugInInterface.h" and
#   "platform/ModuleResources.h"). A test that loads it adds
#   add_dependencies(<tests> <target>) and passes $<TARGET_FILE:<target>>.
#
# qv_pe_plugin(<target> RC <file.rc> {ASM <file.s> | ENTRY <name>} OUTPUT_DIR <dir>)
#   Builds a PE32+ DLL fixture <dir>/<target>.8bf with the MinGW-w64 binutils:
#   the resource script is compiled by windres (preprocessed by the system's
#   cpp, the repository root and the script's folder on the include path), the
#   assembly by as, both linked by ld as a DLL. The assembly exports its entry
#   by name (a ".drectve" section holding " -export:<name>") and defines
#   DllEntry, the DLL's entry (it is never run here). With ENTRY in place of
#   ASM such an assembly is written for the one entry <name> (an empty name:
#   a DLL that exports nothing). The target is always
#   defined; QV_HAVE_PE_TOOLS says whether the tools were found (without them
#   the target builds nothing and a test of the fixture fails when
#   QV_REQUIRE_ORACLES=1, else skips).

find_program(QV_MINGW_WINDRES x86_64-w64-mingw32-windres)
find_program(QV_MINGW_AS x86_64-w64-mingw32-as)
find_program(QV_MINGW_LD x86_64-w64-mingw32-ld)
if(QV_MINGW_WINDRES AND QV_MINGW_AS AND QV_MINGW_LD)
  set(QV_HAVE_PE_TOOLS ON)
else()
  set(QV_HAVE_PE_TOOLS OFF)
  if(QV_BUILD_TESTS AND "$ENV{QV_REQUIRE_ORACLES}" STREQUAL "1")
    message(FATAL_ERROR "binutils-mingw-w64-x86-64 is not installed, and QV_REQUIRE_ORACLES=1 asks for it")
  endif()
endif()

function(qv_native_plugin target source)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR" "" ${ARGN})
  if(NOT ARG_OUTPUT_DIR)
    message(FATAL_ERROR "qv_native_plugin(${target}): OUTPUT_DIR is required")
  endif()
  add_library(${target} MODULE ${source})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    OUTPUT_NAME ${target}
    SUFFIX ".8bf"
    LIBRARY_OUTPUT_DIRECTORY ${ARG_OUTPUT_DIR}
    C_STANDARD 11
    UNITY_BUILD OFF
    QV_NO_PCH ON)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

function(qv_pe_plugin target)
  cmake_parse_arguments(ARG "" "RC;ASM;ENTRY;OUTPUT_DIR" "" ${ARGN})
  if(NOT ARG_RC OR NOT ARG_OUTPUT_DIR OR (NOT ARG_ASM AND NOT DEFINED ARG_ENTRY))
    message(FATAL_ERROR "qv_pe_plugin(${target}): RC, ASM or ENTRY, and OUTPUT_DIR are required")
  endif()
  get_filename_component(rc ${ARG_RC} ABSOLUTE)
  get_filename_component(rc_dir ${rc} DIRECTORY)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.pe)
  if(ARG_ASM)
    get_filename_component(asm ${ARG_ASM} ABSOLUTE)
  else()
    set(asm ${work}/entry.s)
    set(code "# Written by qv_pe_plugin: the entry ${ARG_ENTRY} and the DLL entry. Never run.\n    .text\n")
    if(NOT ARG_ENTRY STREQUAL "")
      string(APPEND code "    .globl ${ARG_ENTRY}\n${ARG_ENTRY}:\n    xor %eax, %eax\n    ret\n")
    endif()
    string(APPEND code "    .globl DllEntry\nDllEntry:\n    mov $1, %eax\n    ret\n")
    if(NOT ARG_ENTRY STREQUAL "")
      string(APPEND code "    .section .drectve\n    .ascii \" -export:${ARG_ENTRY}\"\n")
    endif()
    file(CONFIGURE OUTPUT ${asm} CONTENT "${code}" @ONLY)
  endif()
  set(output ${ARG_OUTPUT_DIR}/${target}.8bf)
  if(NOT QV_HAVE_PE_TOOLS)
    add_custom_target(${target})
    return()
  endif()
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${work} ${ARG_OUTPUT_DIR}
    COMMAND ${QV_MINGW_WINDRES} --preprocessor=cpp -I ${PROJECT_SOURCE_DIR} -I ${rc_dir}
            -i ${rc} -o ${work}/resources.o
    COMMAND ${QV_MINGW_AS} ${asm} -o ${work}/code.o
    COMMAND ${QV_MINGW_LD} --dll --exclude-all-symbols -e DllEntry -o ${output} ${work}/code.o ${work}/resources.o
    DEPENDS ${rc} ${asm}
    COMMENT "Building PE fixture ${target}.8bf"
    VERBATIM)
  add_custom_target(${target} DEPENDS ${output})
endfunction()
