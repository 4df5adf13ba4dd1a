# SPDX-FileCopyrightText: 2026 The deskcalc authors
# SPDX-License-Identifier: MIT

# With DESKCALC_SANITIZE every target, tests included, is built with ASan and UBSan, and any
# report stops the program: a test that trips a sanitizer fails.
if(DESKCALC_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()
