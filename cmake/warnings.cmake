# Compiler warnings for every target, the fuzz targets included; none may
# show. CI builds with QUELMIRA_WERROR=ON so that none come back.
add_compile_options(-Wall -Wextra -Wpedantic)
option(QUELMIRA_WERROR "Treat compiler warnings as errors" OFF)
if(QUELMIRA_WERROR)
    add_compile_options(-Werror)
endif()
