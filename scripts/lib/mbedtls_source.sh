# Mbed TLS from Debian's source package, unpacked with Debian's patches and
# configured as Debian's build configures it, for the Windows cross build.
# The source package comes through apt state of the build tree's own
# (debian_archive.sh), from the machine's configured archive. Source it after
# common.sh.
. scripts/lib/debian_archive.sh

# mbedtls_unpack_source DIR PACKAGE STAMP [SKIP-REGEX]: unpacks `apt-get source
# PACKAGE` (mbedtls or mbedtls=VERSION) into DIR once per STAMP (a version
# string), configured as Debian's build does (less the options matching
# SKIP-REGEX), and sets $src to it. The apt state is kept in DIR.apt.
mbedtls_unpack_source() {
    local dir=$1 package=$2 stamp=$3 skip=${4:-'^$'}
    src=$(find "$dir" -maxdepth 1 -type d -name 'mbedtls-*' 2>/dev/null | head -n1 || true)
    if [ -n "$src" ] && [ "$(cat "$dir/.debian-version" 2>/dev/null)" = "$stamp" ]; then
        return
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    local lines
    lines=$(debian_source_lines)
    [ -n "$lines" ] || { echo "no Debian archive configured in /etc/apt" >&2; exit 1; }
    mapfile -t lines <<<"$lines"
    private_apt "$dir.apt" "${lines[@]}"
    (cd "$dir" && apt-get "${private_apt_options[@]}" source -qq "$package" >&2) ||
        { echo "apt-get source $package failed (sources: $dir.apt/sources.list)" >&2; exit 1; }
    src=$(find "$dir" -maxdepth 1 -type d -name 'mbedtls-*' | head -n1)
    [ -n "$src" ] || { echo "no Mbed TLS source under $dir" >&2; exit 1; }
    mbedtls_debian_config "$src" "$skip"
    echo "$stamp" >"$dir/.debian-version"
}

# mbedtls_debian_config SRC [SKIP-REGEX]: applies the configuration changes
# of Debian's build (debian/rules), except options matching SKIP-REGEX.
mbedtls_debian_config() {
    local option skip=${2:-'^$'}
    sed -n 's/^\tscripts\/config\.py set \([A-Z0-9_]*\)$/\1/p' "$1/debian/rules" |
        grep -Ev "$skip" |
        while read -r option; do
            (cd "$1" && python3 scripts/config.py set "$option")
        done
}

# mbedtls_build_crypto SRC BUILD PREFIX [CMAKE-ARGS...]: the static crypto
# library only, installed as PREFIX/{include,lib/libmbedcrypto.a}.
mbedtls_build_crypto() {
    local src=$1 build=$2 prefix=$3
    shift 3
    rm -rf "$build" "$prefix"
    cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release \
        -DENABLE_TESTING=OFF -DENABLE_PROGRAMS=OFF \
        -DUSE_STATIC_MBEDTLS_LIBRARY=ON -DUSE_SHARED_MBEDTLS_LIBRARY=OFF \
        -DMBEDTLS_FATAL_WARNINGS=OFF "$@" >/dev/null
    cmake --build "$build" --target mbedcrypto --parallel "$(calvorn_jobs)" >/dev/null
    mkdir -p "$prefix/lib"
    cp -r "$src/include" "$prefix/include"
    cp "$build/library/libmbedcrypto.a" "$prefix/lib/"
}
