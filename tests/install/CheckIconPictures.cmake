# The window and about-box pictures, and the about box's picture for screens scaled by two, must
# stay 16-colour palette images of their nominal size: a re-render that forgets the palette
# reduction would otherwise go unnoticed.
# Run with -DICON_DIR=<data/icons>.
include(${CMAKE_CURRENT_LIST_DIR}/InstallLayout.cmake)

foreach(name_size "16:16" "32:32" "32@2x:64")
    string(REPLACE ":" ";" name_size "${name_size}")
    list(GET name_size 0 name)
    list(GET name_size 1 size)
    set(png "${ICON_DIR}/halvent-${name}.png")
    halvent_png_info("${png}" icon)
    if(NOT icon_WIDTH EQUAL size OR NOT icon_HEIGHT EQUAL size)
        halvent_fail("${png} is ${icon_WIDTH}x${icon_HEIGHT}, expected ${size}x${size}")
    endif()
    if(NOT icon_COLOUR_TYPE EQUAL 3 OR icon_PALETTE GREATER 16 OR icon_PALETTE EQUAL 0)
        halvent_fail("${png} is not a palette image of at most 16 colours "
            "(colour type ${icon_COLOUR_TYPE}, ${icon_PALETTE} palette entries)")
    endif()
endforeach()
