# The general information and build settings pages: its rules portable (kv_general_logic,
# tested natively), its window linked into kestrova.exe, whose resources
# include general.rc and build_settings.rc.
add_library(kv_general_logic STATIC general_logic.cpp build_settings_logic.cpp)
target_include_directories(kv_general_logic PUBLIC ${KV_ROOT})
target_link_libraries(kv_general_logic PUBLIC kv_common kv_platform)

if(WIN32)
  add_library(kv_general_page STATIC general_page.cpp build_settings_page.cpp)
  target_link_libraries(kv_general_page PUBLIC kv_general_logic kv_shell_logic kv_ui kv_picture_view comctl32)
endif()
