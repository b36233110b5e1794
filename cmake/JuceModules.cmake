# JUCE's modules, compiled once into one static library that the plug-in, the tools and the
# tests all link. Consumers get the modules' include paths and settings through its interface.
# Only the modules that the code uses (and theirs): each costs its compile in every configuration.
add_library(selvint_juce STATIC)

target_link_libraries(selvint_juce
    PRIVATE
        juce::juce_audio_processors
        juce::juce_audio_formats
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        PkgConfig::SYSTEM_CODECS)

# JUCE's debug flags (-g -O0) leave MinGW's GNU ld tens of thousands of COMDAT sections per
# binary, which take it about ten minutes to link; -Og keeps a debug build usable there.
if(MINGW)
    target_compile_options(selvint_juce PUBLIC "$<$<CONFIG:Debug>:-Og;-g>" "$<$<CONFIG:Release>:-O3>")
else()
    target_link_libraries(selvint_juce PUBLIC juce::juce_recommended_config_flags)
endif()

target_compile_definitions(selvint_juce
    PUBLIC
        # Debian ships JUCE without its bundled codecs: the system libraries stand in.
        JUCE_INCLUDE_JPEGLIB_CODE=0
        JUCE_INCLUDE_PNGLIB_CODE=0
        JUCE_INCLUDE_FLAC_CODE=0
        JUCE_INCLUDE_OGGVORBIS_CODE=0
        JUCE_INCLUDE_ZLIB_CODE=0
        JUCE_USE_MP3AUDIOFORMAT=1
        JUCE_USE_FLAC=1
        JUCE_USE_OGGVORBIS=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_PLUGINHOST_VST3=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1 # tests pump the message loop with runDispatchLoopUntil
    INTERFACE
        $<TARGET_PROPERTY:selvint_juce,COMPILE_DEFINITIONS>)

target_include_directories(selvint_juce SYSTEM
    INTERFACE
        $<TARGET_PROPERTY:selvint_juce,INCLUDE_DIRECTORIES>)

set_target_properties(selvint_juce PROPERTIES
    POSITION_INDEPENDENT_CODE TRUE
    VISIBILITY_INLINES_HIDDEN TRUE
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden)

# JUCE's own codec code shifts negative values and the like; UndefinedBehaviorSanitizer checks
# our code, while AddressSanitizer still covers JUCE's.
if(SELVINT_SANITIZE MATCHES "undefined")
    target_compile_options(selvint_juce PRIVATE -fno-sanitize=undefined)
endif()
