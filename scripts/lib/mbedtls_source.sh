# Mbed TLS from Debian's source package, unpacked with Debian's patches and
# configured as Debian's build configures it. Shared by the Windows cross
# build (the installed version) and the Mbed TLS 3 leg (Debian 13's).
# Source it after common.sh.

# mbedtls_enable_deb_src PACKAGE [SUITE]: makes `apt-get source PACKAGE` possible
# (PACKAGE: mbedtls, mbedtls=VERSION or mbedtls/SUITE). Without SUITE, deb-src
# entries mirror the configured deb entries; with one, a deb-src entry for
# that Debian suite is added.
mbedtls_enable_deb_src() {
    local package=$1 suite=${2:-} list f
    mbedtls_source_known "$package" && return 0
    if [ "$(id -u)" -ne 0 ]; then
        echo "Debian source entries for $package are missing; as root, add deb-src" >&2
        echo "lines${suite:+ for $suite} and run apt-get update." >&2
        exit 1
    fi
    if [ -n "$suite" ]; then
        list=/etc/apt/sources.list.d/calvorn-deb-src-$suite.sources
        printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" "Suites: $suite" \
            "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$list"
    else
        list=/etc/apt/sources.list.d/calvorn-deb-src.sources
        rm -f "$list"
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] || continue
            grep -q '^Types:.*deb-src' "$f" && continue  # already a source entry
            sed '/^Types:/s/\bdeb\b/deb-src/' "$f" >>"$list"
            echo >>"$list"
        done
        if [ -f /etc/apt/sources.list ]; then
            sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list \
                >/etc/apt/sources.list.d/calvorn-deb-src.list
        fi
    fi
    # A third-party repository without sources may fail the update; only
    # Debian's mbedtls source entry matters.
    DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2 || true
    mbedtls_source_known "$package" || {
        echo "no source package $package after enabling deb-src" >&2
        exit 1
    }
}

# mbedtls_source_known PACKAGE: true when apt can fetch that source package.
mbedtls_source_known() {
    apt-get source --print-uris -qq "$1" 2>/dev/null | grep -q "\.dsc'"
}

# mbedtls_unpack_source DIR PACKAGE STAMP [SKIP-REGEX]: unpacks `apt-get source
# PACKAGE` into DIR once per STAMP (a version string), configured as Debian's
# build does (less the options matching SKIP-REGEX), and sets $src to it.
mbedtls_unpack_source() {
    local dir=$1 package=$2 stamp=$3 skip=${4:-'^$'}
    src=$(find "$dir" -maxdepth 1 -type d -name 'mbedtls-*' 2>/dev/null | head -n1 || true)
    if [ -n "$src" ] && [ "$(cat "$dir/.debian-version" 2>/dev/null)" = "$stamp" ]; then
        return
    fi
    rm -rf "$dir"
    mkdir -p "$dir"
    mbedtls_enable_deb_src "$package"
    (cd "$dir" && apt-get source -qq "$package" >&2)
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
