# The setup's appearance: the main window page with its splash window
# dialog, and the dialog boxes page with its previews. Their rules are
# portable (kv_appearance_logic, tested natively); the windows are linked
# into kestrova.exe, whose resources include main_window_page.rc and
# dialog_boxes.rc.
add_library(kv_appearance_logic STATIC splash_dialog_logic.cpp dialog_boxes_logic.cpp)
target_include_directories(kv_appearance_logic PUBLIC ${KV_ROOT})
target_link_libraries(kv_appearance_logic PUBLIC kv_common kv_ui_rules)

if(WIN32)
  add_library(kv_appearance_pages STATIC main_window_page.cpp splash_dialog.cpp dialog_boxes_page.cpp
    dialog_boxes_setup_types.cpp)
  target_link_libraries(kv_appearance_pages PUBLIC kv_appearance_logic kv_pages kv_picture_view kv_small_pages_logic kv_shell_logic kv_ui comdlg32)
endif()
