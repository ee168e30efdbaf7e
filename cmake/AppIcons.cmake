# The application's icons, all rendered at build time from the one logo the front end
# shows (web/public/modern-logo/logo-mark.svg): the window icon's pixels as a header
# (the window icon is 32 x 32) and the desktop entry's icons in the hicolor theme's
# sizes, under <build>/icons/hicolor/<n>x<n>/apps/ beside the SVG as the scalable one.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(VQ_LOGO_SVG "${PROJECT_SOURCE_DIR}/web/public/modern-logo/logo-mark.svg")
set(VQ_ICON_NAME com.vastenquire.desktop)
set(VQ_ICON_SIZES 16 24 32 48 64 128 256 512)
set(VQ_ICON_THEME_DIR "${CMAKE_BINARY_DIR}/icons/hicolor")

function(vq_app_icons target)
  set(outputs)
  foreach(size IN LISTS VQ_ICON_SIZES)
    set(png "${VQ_ICON_THEME_DIR}/${size}x${size}/apps/${VQ_ICON_NAME}.png")
    add_custom_command(
      OUTPUT "${png}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${VQ_ICON_THEME_DIR}/${size}x${size}/apps"
      COMMAND "${RSVG_CONVERT}" --width ${size} --height ${size} --format png --output "${png}" "${VQ_LOGO_SVG}"
      DEPENDS "${VQ_LOGO_SVG}"
      COMMENT "Rendering the ${size} px icon"
      VERBATIM)
    list(APPEND outputs "${png}")
  endforeach()
  set(scalable "${VQ_ICON_THEME_DIR}/scalable/apps/${VQ_ICON_NAME}.svg")
  add_custom_command(
    OUTPUT "${scalable}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${VQ_LOGO_SVG}" "${scalable}"
    DEPENDS "${VQ_LOGO_SVG}"
    VERBATIM)
  set(header_dir "${CMAKE_CURRENT_BINARY_DIR}/generated")
  set(header "${header_dir}/window_icon_pixels.h")
  add_custom_command(
    OUTPUT "${header}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${header_dir}"
    COMMAND vq_icon_pixels "${VQ_ICON_THEME_DIR}/32x32/apps/${VQ_ICON_NAME}.png" "${header}" kWindowIcon
    DEPENDS vq_icon_pixels "${VQ_ICON_THEME_DIR}/32x32/apps/${VQ_ICON_NAME}.png"
    COMMENT "Taking the window icon's pixels from the logo"
    VERBATIM)
  add_custom_target(${target}_icons DEPENDS ${outputs} "${scalable}" "${header}")
  add_dependencies(${target} ${target}_icons)
  target_include_directories(${target} PRIVATE "${header_dir}")
endfunction()
