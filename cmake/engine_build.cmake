# The setup engines are linked from their own objects of the shared sources
# (the same code the libraries hold and the tests run), compiled for size: no
# exceptions or type information, no frame pointer (the 32-bit compiler keeps
# one by default; nothing here walks the stack by it), one section per
# function so the linker keeps only what is called, no unwind tables, and
# C++20 so that std::string is instantiated in the program instead of taken
# whole from the C++ library, and optimised as one program at link time.
# compact/small_runtime.cpp stands in for the exception machinery. A source
# added to those libraries that an engine needs shows up as an undefined
# reference when the engine links. -Oz takes the shortest encodings even
# where they cost an instruction more; the silent install of
# bench/install_bench.sh takes as long with it as with -Os.
set(KV_ENGINE_SIZE_FLAGS -Oz -fomit-frame-pointer -ffunction-sections -fdata-sections -fno-exceptions -fno-rtti)

# Arguments pushed, not stored into a reserved area: a push is one or two
# bytes where a store relative to the stack pointer is four to seven, and the
# 32-bit engines shrink by about a tenth. The compiler keeps that area only
# for the stack probes, which touch each new page of a frame larger than the
# page the system guards below the stack, so that the stack grows page by
# page. Without probes the guarantee is that no frame is that large: the
# build refuses a frame over 3.5 KB (4 KB pages, with room for the saved
# registers and the return address) and any stack allocation whose size is
# known only at run time. A large buffer lives on the heap or in its owner.
# The 64-bit calling convention reserves that area anyway: nothing to gain
# there, so the 64-bit programs keep their probes.
set(KV_ENGINE_STACK_FLAGS -mno-stack-arg-probe -mno-accumulate-outgoing-args
  -Werror=frame-larger-than=3584 -Werror=vla -Werror=alloca)

# What every small program of the suite is made on: the machine, the
# profile store, the directory specifiers, the dialog framework's core and
# the stand-in for the exception runtime. The welcome player is this and its
# own window.
set(KV_SMALL_PROGRAM_SOURCES
  ${KV_ROOT}/platform/platform.cpp
  ${KV_ROOT}/platform/win32/win32_platform.cpp
  ${KV_ROOT}/platform/win32/private_folder.cpp
  ${KV_ROOT}/platform/win32/dll_search.cpp
  ${KV_ROOT}/common/text.cpp
  ${KV_ROOT}/common/profile.cpp
  ${KV_ROOT}/common/dir_specifiers.cpp
  ${KV_ROOT}/ui/dialog.cpp
  ${KV_ROOT}/ui/controls.cpp
  ${KV_ROOT}/ui/message_box.cpp
  ${KV_ROOT}/compact/small_runtime.cpp
)

set(KV_ENGINE_CORE_SOURCES
  ${KV_SMALL_PROGRAM_SOURCES}
  ${KV_ROOT}/common/project.cpp
  ${KV_ROOT}/common/project_lists.cpp
  ${KV_ROOT}/common/stored_names.cpp
  ${KV_ROOT}/common/cab/cab_reader.cpp
  ${KV_ROOT}/common/cab/inflate.cpp
  ${KV_ROOT}/common/cab/cab_names.cpp
  ${KV_ROOT}/setup/core/install_log.cpp
  ${KV_ROOT}/setup/core/requirements.cpp
  ${KV_ROOT}/setup/core/startup.cpp
  ${KV_ROOT}/setup/core/unpack.cpp
  ${KV_ROOT}/setup/core/installation.cpp
  ${KV_ROOT}/setup/core/system_changes.cpp
  ${KV_ROOT}/setup/prepare/preparation.cpp
)

# The download worker without windows: setup.exe and hushrun.exe fetch the
# internet entries with it.
set(KV_ENGINE_DOWNLOAD_SOURCES
  ${KV_ROOT}/updater/url.cpp
  ${KV_ROOT}/updater/download_format.cpp
  ${KV_ROOT}/updater/download_transfer.cpp
  ${KV_ROOT}/updater/download_worker_win32.cpp
)

# What the full engine (setup.exe, wrenwide.exe) adds to the core besides its
# wizard windows: the language file, the download worker and its dialogue,
# and the dialog framework's wizard pages.
set(KV_SETUP_ENGINE_SOURCES
  ${KV_ENGINE_CORE_SOURCES}
  ${KV_ROOT}/common/language.cpp
  ${KV_ENGINE_DOWNLOAD_SOURCES}
  ${KV_ROOT}/updater/download_dialogue_win32.cpp
  ${KV_ROOT}/ui/header_band.cpp
  ${KV_ROOT}/ui/page.cpp
  ${KV_ROOT}/ui/page_fields.cpp
  ${KV_ROOT}/ui/folder_chooser.cpp
  ${KV_ROOT}/ui/folder_path.cpp
)

# The compile side of a size build: also the start-up object's, which is
# compiled the same way but outside the link-time optimisation.
function(kv_engine_size_compile target)
  set_target_properties(${target} PROPERTIES CXX_STANDARD 20)
  target_compile_options(${target} PRIVATE
    $<$<COMPILE_LANGUAGE:CXX>:${KV_ENGINE_SIZE_FLAGS} -fno-asynchronous-unwind-tables
      -fno-unwind-tables -fno-threadsafe-statics>)
  # One machine, the Win32 one: the platform interface's calls go straight to
  # it (platform/platform.h).
  # The shared, reference-counted std::string of the library's older ABI: an
  # object is one pointer instead of 24 bytes with its own short buffer, so
  # every construction, copy and destruction the shared sources make is a
  # few instructions less (6 to 8 KB per engine). Its count is atomic, as the
  # worker threads need. Each program is compiled whole in this mode; nothing
  # crosses to code built with the other string.
  target_compile_definitions(${target} PRIVATE __USE_MINGW_ANSI_STDIO=0 KV_ONE_MACHINE
    _GLIBCXX_USE_CXX11_ABI=0)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The 32-bit Windows calling convention keeps the stack only 4-byte
    # aligned (the system's own callbacks and threads start that way), and
    # this code has no SSE and nothing that needs more: no padding of every
    # call frame to 16 bytes.
    target_compile_options(${target} PRIVATE
      $<$<COMPILE_LANGUAGE:CXX>:-mpreferred-stack-boundary=2 ${KV_ENGINE_STACK_FLAGS}>)
  endif()
endfunction()

function(kv_engine_size_build target)
  kv_engine_size_compile(${target})
  target_link_options(${target} PRIVATE -s -Wl,--gc-sections)
  # Optimised as one program at link time: the shared sources shrink to what
  # this program calls, and small helpers of other files are inlined or
  # dropped. One partition: the compiler's (GCC 12) split of these programs
  # into several parts stops with an internal error.
  target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-flto>)
  target_link_options(${target} PRIVATE -flto -flto-partition=one -Oz)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -mpreferred-stack-boundary=2 ${KV_ENGINE_STACK_FLAGS})
  endif()
endfunction()

# The programs a package carries and the welcome player start at
# compact/small_start.cpp instead of the MinGW start-up code.
add_library(kv_small_start OBJECT ${KV_ROOT}/compact/small_start.cpp)
kv_engine_size_compile(kv_small_start)
# Its two zero-filled variables go to .bss only without -fdata-sections: the
# compiler puts such variables in sections of their own in .data instead.
target_compile_options(kv_small_start PRIVATE -fno-lto -fno-data-sections)

function(kv_small_start target)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:kv_small_start>)
  # Without the MinGW start-up code nothing applies the run-time relocations
  # an import of data needs: the link refuses such an import instead.
  # Nor does anything register or read the unwind tables of the toolchain's
  # own objects: the link leaves them out.
  # GCC leaves the C functions it knows as builtins out of the symbol tables
  # of link-time-optimised objects, so the linker first asks for their
  # import stubs after the optimisation. This machine's linker (binutils
  # 2.40) gives such late stubs no output section and then crashes (signal
  # 11) writing the relocations; later versions skip them. Named up front,
  # they are linked in the first pass. (The MinGW start-up code and the
  # delay-load helper name some of them and so hid this.) A change that makes
  # a program call another C builtin, and the link crash, adds it here.
  # (The character classes are the shared text helpers' own, so none of the
  # C library's is imported.)
  set(early abort free malloc memchr memcmp memmove strchr strlen fwrite)
  set(c_prefix "")
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(c_prefix "_")
  endif()
  foreach(name IN LISTS early)
    target_link_options(${target} PRIVATE -Wl,-u,${c_prefix}${name})
  endforeach()
  target_link_options(${target} PRIVATE -nostartfiles -Wl,--disable-auto-import
    -Wl,-T,${KV_ROOT}/cmake/no_unwind_tables.ld)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${KV_ROOT}/cmake/no_unwind_tables.ld)
endfunction()
