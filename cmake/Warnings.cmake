# The project's own code builds warning-free with these; JUCE's headers come in as system headers.
function(selvint_warnings target)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Wno-missing-field-initializers)
endfunction()
