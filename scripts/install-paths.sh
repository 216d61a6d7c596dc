# SPDX-License-Identifier: MIT
# Shared by scripts/install and scripts/uninstall (sourced): the absolute
# DESTDIR and PREFIX of an install and the file that records it.
#
# In:  VELMAR_PREFIX, VELMAR_DESTDIR (from the Makefile's PREFIX and
#      DESTDIR, as environment variables, so that no shell reads their
#      values as code).
# Out: prefix, destdir (absolute, relative ones taken from the current
#      folder; destdir may be empty), root (DESTDIR and PREFIX together),
#      record, the file under the prefix that records the install
#      (DESTDIR/PREFIX/share/velmar/installed), and its first line.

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
root=$destdir$prefix
[ "$root" != / ] || root=
record=$root/share/velmar/installed
record_head=$(printf '# make install DESTDIR=%s PREFIX=%s' "$destdir" "$prefix")

# ldconfig, which is in /sbin and may not be on the PATH of a user.
ldconfig_program() {
    command -v ldconfig 2>/dev/null || { [ -x /sbin/ldconfig ] && echo /sbin/ldconfig; }
}

# loader_searches DIR: whether the loader's cache (ld.so.conf and the
# trusted folders) covers DIR, compared as folders, not as names.
loader_searches() {
    ldc=$(ldconfig_program) || return 1
    "$ldc" -v -N -X 2>/dev/null | sed -n 's/^\(\/[^:]*\):.*/\1/p' | {
        while IFS= read -r d; do
            [ "$d" -ef "$1" ] && exit 0
        done
        exit 1
    }
}
