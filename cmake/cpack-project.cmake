# SPDX-License-Identifier: MIT
# Read by cpack before it makes the packages (CPACK_PROJECT_CONFIG_FILE).
# The description of each Debian package starts with its own synopsis, so
# the project's one-line summary must not be put before it.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
