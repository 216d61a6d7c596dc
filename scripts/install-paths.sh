# SPDX-License-Identifier: MIT
# Shared by scripts/install and scripts/uninstall (sourced): the absolute
# DESTDIR and PREFIX of an install and the file that records it.
#
# In:  build (the build directory), VELMAR_PREFIX, VELMAR_DESTDIR (from the
#      Makefile's PREFIX and DESTDIR, as environment variables, so that no
#      shell reads their values as code).
# Out: prefix, destdir (absolute, relative ones taken from the current
#      folder; destdir may be empty) and record,
#      $build/installed/KEY, KEY a hash of the two.

fail() {
    echo "$me: $*" >&2
    exit 1
}

prefix=${VELMAR_PREFIX-}
destdir=${VELMAR_DESTDIR-}
nl='
'
[ -n "$prefix" ] || fail "PREFIX is empty; give the folder to install under, e.g. PREFIX=/usr/local"
case $prefix$destdir in *"$nl"*) fail "PREFIX and DESTDIR must be one line each" ;; esac
# Relative to the folder make runs in; "." and ".." resolved, symbolic
# links kept (the path is what pkg-config and CMake users will see).
prefix=$(realpath -m -s -- "$prefix")
[ -z "$destdir" ] || destdir=$(realpath -m -s -- "$destdir")
[ "$destdir" != / ] || destdir=
key=$(printf 'DESTDIR=%s\nPREFIX=%s\n' "$destdir" "$prefix" | sha256sum | cut -c1-16)
record=$build/installed/$key
