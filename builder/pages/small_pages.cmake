# The text and messages, ODBC resources and update pages, and the pictures
# of our setup windows that the pages show. The rules are portable
# (kv_small_pages_logic, tested natively); the windows and the picture view
# are linked into kestrova.exe, whose resources include small_pages.rc and
# pictures.rc.
add_library(kv_small_pages_logic STATIC pictures.cpp update_logic.cpp)
target_include_directories(kv_small_pages_logic PUBLIC ${KV_ROOT})
target_link_libraries(kv_small_pages_logic PUBLIC kv_common kv_platform kv_freshet_logic)

if(WIN32)
  add_library(kv_picture_view STATIC picture_view.cpp)
  target_include_directories(kv_picture_view PUBLIC ${KV_ROOT})
  target_link_libraries(kv_picture_view PUBLIC gdi32 user32)

  add_library(kv_small_pages STATIC text_page.cpp odbc_page.cpp update_page.cpp)
  target_link_libraries(kv_small_pages PUBLIC kv_small_pages_logic kv_picture_view kv_pages kv_shell_logic kv_ui
    comctl32 comdlg32 advapi32)
endif()
