# Run after Pellion is linked: puts the settings a fresh installation starts from beside the
# executable. A file already there is the user's and is left alone.
foreach(name Pellion.ini Config.ini material.ini)
  if(NOT EXISTS "${DIR}/${name}")
    file(COPY_FILE "${SOURCE}/${name}" "${DIR}/${name}")
  endif()
endforeach()
