# Read by cpack, not by cmake. CPack's DEB generator puts CPACK_PACKAGE_DESCRIPTION_SUMMARY (the
# project's description) in front of every component's description; ours each begin with their
# own summary line, so the shared one goes.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
