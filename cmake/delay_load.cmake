# DLLs that are not among the system's known DLLs (WININET, VERSION) are
# looked up in the program's own folder first when they are imported the
# usual way, before the program runs a single line: a setup started from a
# download folder would load whatever WININET.dll lies beside it. The engines
# import WININET delay-loaded instead, and the notify hook in
# platform/win32/win32_platform.cpp loads it by its full path in the system
# folder when it is first called. VERSION is not imported at all: the
# platform layer reads version resources itself.
#
# COMCTL32 stays an ordinary import: the engines' manifests name the common
# controls assembly, so the loader takes it from the system's side-by-side
# store, never from the program's folder; loading it by path from the system
# folder would give the old version 5 instead.
#
# kv_delay_<name> (for wininet) is the delay-import
# library, made with dlltool from the names the toolchain's own import
# library exports. Link it where the plain library would go; it must come
# before the plain library on the link line.
find_program(KV_DLLTOOL ${KV_MINGW_TRIPLE}-dlltool REQUIRED)
find_program(KV_NM ${KV_MINGW_TRIPLE}-nm REQUIRED)

function(kv_delay_import_library name dll)
  set(implib /usr/${KV_MINGW_TRIPLE}/lib/lib${name}.a)
  set(def ${CMAKE_BINARY_DIR}/delay/${name}.def)
  set(lib ${CMAKE_BINARY_DIR}/delay/lib${name}_delay.a)
  execute_process(COMMAND ${KV_NM} -g --defined-only ${implib} OUTPUT_VARIABLE symbols
                  COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX MATCHALL "[\r\n][0-9a-f]+ T [^\r\n]+" lines "\n${symbols}")
  set(exports "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[\r\n][0-9a-f]+ T " "" sym "${line}")
    # i686 names carry the C prefix "_" (and "@n", which -k drops from the
    # name the DLL is asked for).
    if(KV_MINGW_TRIPLE MATCHES "^i686")
      string(REGEX REPLACE "^_" "" sym "${sym}")
    endif()
    list(APPEND exports "${sym}")
  endforeach()
  list(REMOVE_DUPLICATES exports)
  list(JOIN exports "\n" body)
  file(WRITE ${def}.in "LIBRARY ${dll}\nEXPORTS\n${body}\n")
  configure_file(${def}.in ${def} COPYONLY)
  set(kill_at "")
  if(KV_MINGW_TRIPLE MATCHES "^i686")
    set(kill_at -k)
  endif()
  add_custom_command(OUTPUT ${lib}
    COMMAND ${KV_DLLTOOL} -d ${def} -D ${dll} ${kill_at} -y ${lib}
    DEPENDS ${def}
    COMMENT "Delay-import library for ${dll}"
    VERBATIM)
  add_custom_target(kv_delay_${name}_lib DEPENDS ${lib})
  add_library(kv_delay_${name} STATIC IMPORTED GLOBAL)
  set_target_properties(kv_delay_${name} PROPERTIES IMPORTED_LOCATION ${lib})
  add_dependencies(kv_delay_${name} kv_delay_${name}_lib)
endfunction()

kv_delay_import_library(wininet WININET.dll)
