# Resource pipeline: resource scripts (.rc) are compiled by windres into the standard compiled
# resource format (.res), and a .res is embedded into a module as two exported symbols,
# TrvResourceBlob (the bytes) and TrvResourceBlobSize (their count), which the layer's resource
# functions read through the module service.
#
#   trv_compile_rc(<out-var> SOURCE <file.rc> [OUTPUT <file.res>] [INCLUDES <dir>...]
#                  [DEFINES <NAME=VALUE>...] [DEPENDS <file>...])
#       Compiles one script. Scripts are UTF-8 (code page 65001) in every language; every
#       resource is marked with language 1033. platform/include is always on the include path
#       (plat/winstyles.h for the style names), so is the script's own folder. Header and
#       bitmap dependencies are tracked through the preprocessor's dependency file.
#
#   trv_embed_resources(<target> <file.res>)
#       Puts the compiled resources into a module or program. An executable must also export
#       its dynamic symbols (ENABLE_EXPORTS ON) for the layer to find them.
#
#   trv_resource_module(<name> RES <file.res> [SOURCES <extra.cpp>...])
#       A resource-only module <name>.so whose only entry point is DllInitialize.

include_guard(GLOBAL)

find_program(TRV_WINDRES NAMES x86_64-w64-mingw32-windres windres
  DOC "resource compiler (Debian package binutils-mingw-w64-x86-64)")
if(NOT TRV_WINDRES)
  message(FATAL_ERROR "windres not found: install binutils-mingw-w64-x86-64")
endif()
# windres runs the cross compiler's preprocessor by default; the host's C preprocessor does the
# same job for resource scripts.
find_program(TRV_RC_PREPROCESSOR NAMES cpp REQUIRED)

function(trv_compile_rc out_var)
  cmake_parse_arguments(RC "" "SOURCE;OUTPUT" "INCLUDES;DEFINES;DEPENDS" ${ARGN})
  get_filename_component(src ${RC_SOURCE} ABSOLUTE)
  get_filename_component(src_dir ${src} DIRECTORY)
  if(NOT RC_OUTPUT)
    get_filename_component(stem ${src} NAME_WE)
    set(RC_OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${stem}.res)
  endif()
  set(args
    --preprocessor=${TRV_RC_PREPROCESSOR}
    --preprocessor-arg=-xc
    --preprocessor-arg=-DRC_INVOKED
    --preprocessor-arg=-MD
    --preprocessor-arg=-MF${RC_OUTPUT}.d
    --preprocessor-arg=-MT${RC_OUTPUT}
    -c 65001 -l 0x409
    -I ${CMAKE_SOURCE_DIR}/platform/include -I ${src_dir})
  foreach(dir ${RC_INCLUDES})
    list(APPEND args -I ${dir})
  endforeach()
  foreach(def ${RC_DEFINES})
    list(APPEND args -D ${def})
  endforeach()
  get_filename_component(out_dir ${RC_OUTPUT} DIRECTORY)
  add_custom_command(OUTPUT ${RC_OUTPUT}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${TRV_WINDRES} ${args} -i ${src} -O res -o ${RC_OUTPUT}
    DEPENDS ${src} ${RC_DEPENDS}
    DEPFILE ${RC_OUTPUT}.d
    COMMENT "Compiling resources ${RC_SOURCE}"
    VERBATIM)
  set(${out_var} ${RC_OUTPUT} PARENT_SCOPE)
endfunction()

function(trv_embed_resources target res)
  get_filename_component(res ${res} ABSOLUTE)
  set(blob_cpp ${CMAKE_CURRENT_BINARY_DIR}/${target}_resource_blob.cpp)
  # The bytes go in through the assembler, so that a large .res costs no compile time; the two
  # symbols are global and default-visible whatever the compiler's visibility setting.
  file(CONFIGURE OUTPUT ${blob_cpp} CONTENT [[
// Generated: the compiled resources of this module.
__asm__(
    ".section .rodata.trv_resources,\"a\"\n"
    ".balign 16\n"
    ".globl TrvResourceBlob\n"
    ".type TrvResourceBlob, @object\n"
    "TrvResourceBlob:\n"
    ".incbin \"@res@\"\n"
    "TrvResourceBlobEnd:\n"
    ".size TrvResourceBlob, TrvResourceBlobEnd - TrvResourceBlob\n"
    ".balign 4\n"
    ".globl TrvResourceBlobSize\n"
    ".type TrvResourceBlobSize, @object\n"
    "TrvResourceBlobSize:\n"
    ".long TrvResourceBlobEnd - TrvResourceBlob\n"
    ".size TrvResourceBlobSize, 4\n"
    ".previous\n");
]] @ONLY)
  set_source_files_properties(${blob_cpp} PROPERTIES OBJECT_DEPENDS ${res} GENERATED TRUE SKIP_PRECOMPILE_HEADERS ON)
  target_sources(${target} PRIVATE ${blob_cpp})
endfunction()

function(trv_resource_module name)
  cmake_parse_arguments(M "" "RES" "SOURCES" ${ARGN})
  add_library(${name} MODULE ${CMAKE_SOURCE_DIR}/msgdll/dll_initialize.cpp ${M_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" OUTPUT_NAME ${name})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/platform/include)
  target_link_options(${name} PRIVATE -Wl,--no-undefined)
  trv_embed_resources(${name} ${M_RES})
endfunction()
