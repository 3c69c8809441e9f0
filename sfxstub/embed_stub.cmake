# cmake -DIN=<stub.exe> -DOUT=<file.cpp> -P embed_stub.cmake
# Writes the stub's bytes as a C array for the native builder.
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Generated from the i686 stub at build time.\n"
  "extern \"C\" const unsigned char kv_sfx_embedded_stub[] = {\n${bytes}\n};\n"
  "extern \"C\" const unsigned int kv_sfx_embedded_stub_size = ${size};\n")
file(RENAME "${OUT}.tmp" "${OUT}")
