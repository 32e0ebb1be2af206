# QUORIN_SANITIZE: the program and its tests built with the address and
# undefined-behaviour sanitizers, for scripts/test-sanitized (build-asan/);
# never on in the normal build. Every target gets the flags, the precompiled
# headers' holders too, so their headers stay valid. Warnings are not errors
# there: GCC's -Wmaybe-uninitialized misfires inside the standard library's
# <regex> on the instrumented code (the normal build keeps the code
# warning-free).
option(QUORIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer (tests only)" OFF)
if(QUORIN_SANITIZE)
  if(QUORIN_FUZZ)
    message(FATAL_ERROR "QUORIN_SANITIZE and QUORIN_FUZZ are two builds: scripts/fuzz sets the fuzz build's sanitizers")
  endif()
  # -O1, as the sanitizers' makers advise: whole stacks, and it compiles
  # faster than -O2 with the checks in. No check of the dynamic type (vptr):
  # Qt WebEngine's classes are built without RTTI, so every one of its
  # objects that reaches the program's event filter reads as a bad object.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr -fno-omit-frame-pointer -O1)
  add_link_options(-fsanitize=address,undefined -fno-sanitize=vptr)
endif()
