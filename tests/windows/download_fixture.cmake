# The web server and the signed sample that the download and update-client
# tests of kv_windows_tests use (KV_HTTP_DIR names the server's folder).
set(KV_HTTP_DIR ${CMAKE_CURRENT_BINARY_DIR}/http)
add_test(NAME http_server_start COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/http_server.sh start ${KV_HTTP_DIR})
add_test(NAME http_server_stop COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/http_server.sh stop ${KV_HTTP_DIR})
add_test(NAME signed_sample COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/sign_sample.sh
         $<TARGET_FILE:kv_windows_tests> ${KV_HTTP_DIR}/signed.exe)
set_tests_properties(http_server_start PROPERTIES FIXTURES_SETUP kv_http)
set_tests_properties(http_server_stop PROPERTIES FIXTURES_CLEANUP kv_http)
set_tests_properties(signed_sample PROPERTIES FIXTURES_SETUP kv_http DEPENDS http_server_start)
set_property(TEST windows_tests APPEND PROPERTY FIXTURES_REQUIRED kv_http)
set_property(TEST windows_tests APPEND PROPERTY ENVIRONMENT KV_HTTP_DIR=${KV_HTTP_DIR})
