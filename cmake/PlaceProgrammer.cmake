# Run after Pellion is linked: puts the system's avrdude beside the executable as a link and a
# copy of its configuration as "avrdude.linux.conf", where the firmware flashing looks for them.
# Files already there are left alone.
if(AVRDUDE AND NOT EXISTS "${DIR}/avrdude" AND NOT IS_SYMLINK "${DIR}/avrdude")
  file(CREATE_LINK "${AVRDUDE}" "${DIR}/avrdude" SYMBOLIC)
endif()
if(AVRDUDE_CONF AND NOT EXISTS "${DIR}/avrdude.linux.conf")
  file(COPY_FILE "${AVRDUDE_CONF}" "${DIR}/avrdude.linux.conf")
endif()
