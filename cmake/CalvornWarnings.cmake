# Warnings every target of ours compiles with.
add_library(calvorn_warnings INTERFACE)
target_compile_options(calvorn_warnings INTERFACE
  $<$<OR:$<C_COMPILER_ID:GNU,Clang>,$<CXX_COMPILER_ID:GNU,Clang>>:-Wall -Wextra -Wshadow -Wconversion -Wno-sign-conversion>)
