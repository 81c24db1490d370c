# CALVORN_SANITIZE=address builds everything with ASan and UBSan (halt on the
# first report); CALVORN_SANITIZE=thread with TSan.
if(CALVORN_SANITIZE STREQUAL "address")
  set(_calvorn_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
elseif(CALVORN_SANITIZE STREQUAL "thread")
  set(_calvorn_san -fsanitize=thread -fno-omit-frame-pointer)
elseif(NOT CALVORN_SANITIZE STREQUAL "")
  message(FATAL_ERROR "CALVORN_SANITIZE must be empty, address or thread")
endif()
if(_calvorn_san)
  add_compile_options(${_calvorn_san})
  add_link_options(${_calvorn_san})
endif()
