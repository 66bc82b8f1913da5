# The sanitizer build (scripts/test --sanitize): AddressSanitizer and UndefinedBehaviorSanitizer
# over every target, undefined behaviour stopping the program so that a report fails its test.
option(RIDA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(RIDA_SANITIZE)
  set(RIDA_SANITIZE_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(${RIDA_SANITIZE_FLAGS})
  add_link_options(${RIDA_SANITIZE_FLAGS})
endif()
